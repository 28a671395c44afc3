// Plain texts as HTML and back, as question texts travel in exchange files.
// The reading keeps what a reader sees: entities decoded, blanks collapsed,
// paragraphs and line breaks as line breaks, list items with their numbers
// or bullets, superscripts and subscripts marked, pictures taken out and
// listed. The writing is its exact inverse for any plain text.
//
// The reading is a tokenizer of our own rather than an HTML parser's tree:
// a parser decodes "&#32;" and a blank alike, while the writing relies on a
// written reference surviving where blanks collapse. Entity names are looked
// up in libxml2's table of HTML entities.
#pragma once

#include <QString>
#include <QStringList>

namespace atpl::bank {

struct HtmlText {
    QString text;       // line breaks as LF
    QStringList images; // the src of every <img>, in order
};

/// The plain text of an HTML fragment. Blanks, tabs and line ends of the
/// source collapse into one blank and vanish at the start and end of a line;
/// characters written as references (&#32;, &nbsp;) are kept as written. <br>
/// is a line break; the start and end of a block (<p>, <div>, <li>, ...) end
/// the line unless it is empty, and such breaks at the end are dropped.
HtmlText htmlToText(const QString& html);

/// The plain text of a text in one of the formats exchange files name:
/// "html" (and anything unknown), "moodle_auto_format" (line breaks kept),
/// "plain_text" and "markdown" (taken as written).
HtmlText formattedText(const QString& text, const QString& format);

/// One character as a string. (QString::fromUcs4 would drop U+FEFF as a
/// byte order mark.)
QString codePointText(char32_t c);

/// HTML that htmlToText reads back as exactly the given text.
QString textToHtml(const QString& text);

} // namespace atpl::bank
