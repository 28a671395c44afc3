/*
 * Converts between HTML fragments and plain text with a hand-written scanner. htmlToText walks the
 * input once. It hands tags to readTag, references to reference and all other characters to a
 * TextBuilder. The TextBuilder holds the output together with pending blank and break state, so
 * blanks collapse and breaks never start a line. When a superscript or subscript closes, its text
 * is cut back out of the builder and rewritten by scriptText, and each open list level keeps its
 * own counter for listMarker. textToHtml goes the other way, and formattedText picks a reading by
 * format name.
 */
#include "html_text.h"

#include <libxml/HTMLparser.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace atpl::bank {
namespace {

/// The character an entity name stands for: every entity of HTML 4 as
/// libxml2's HTML parser knows it, and &apos; of XHTML.
std::optional<char32_t> namedEntity(const QString& name) {
    // Answered before the table lookup, as the one name handled without libxml2.
    if (name == QLatin1String("apos")) {
        return U'\'';
    }
    // The lookup takes a UTF-8 C string, so the byte array must stay alive across the call.
    const QByteArray utf8 = name.toUtf8();
    const htmlEntityDesc* entity =
        htmlEntityLookup(reinterpret_cast<const xmlChar*>(utf8.constData()));
    if (entity == nullptr) {
        return std::nullopt;
    }
    return static_cast<char32_t>(entity->value);
}

/// The character of the reference at html[at] ('&'), with the length it
/// takes; nothing when it is no reference, so the '&' stands for itself.
std::optional<std::pair<char32_t, qsizetype>> reference(const QString& html, qsizetype at) {
    // The name runs to the next ';'. With no ';', or with a name longer than 32 characters, the
    // '&' is plain text. For "&amp;" at 0 the semicolon is at 4, the name is "amp" and the length
    // is 5.
    const qsizetype semicolon = html.indexOf(';', at + 1);
    if (semicolon < 0 || semicolon - at > 33) {
        return std::nullopt;
    }
    const QString name = html.mid(at + 1, semicolon - at - 1);
    const qsizetype length = semicolon - at + 1;
    if (name.startsWith('#')) {
        bool ok = false;
        // After '#', an x or X selects base 16: "&#x41;" parses "41" as hexadecimal and "&#65;"
        // parses "65" as decimal, giving the same code.
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // The size check also rejects "&#;" and "&#x;", which have no digits, so they stay literal
        // text.
        if (!ok || name.size() < (hex ? 3 : 2)) {
            return std::nullopt;
        }
        // What browsers show for a reference to no character.
        const bool none = code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
        // Null, codes past U+10FFFF and surrogate codes all become U+FFFD, but the whole reference
        // is still consumed.
        return std::pair{none ? char32_t{0xFFFD} : char32_t{code}, length};
    }
    const auto found = namedEntity(name);
    if (!found) {
        return std::nullopt;
    }
    return std::pair{*found, length};
}

// Used for attribute values. A reference becomes its character and an '&' that starts none is
// copied; i stops one short of the reference's end because the loop adds one.
QString decodeReferences(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (const auto ref = reference(text, i)) {
                out += codePointText(ref->first);
                i += ref->second - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Only these five are blanks; U+00A0 and other Unicode spaces count as visible content.
bool isHtmlBlank(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Both the opening and the closing of these tags end a line that has content; any other unknown
// name is treated as inline.
bool isBlockTag(const QString& name) {
    static const QStringList blocks = {
        "p",          "div",        "h1",      "h2",      "h3",      "h4",     "h5",     "h6",
        "li",         "ul",         "ol",      "dl",      "dt",      "dd",     "table",  "tr",
        "blockquote", "hr",         "center",  "section", "article", "header", "footer", "address",
        "figure",     "figcaption", "caption", "thead",   "tbody",   "tfoot",  "form",   "fieldset",
        "nav",        "aside",      "main",    "details", "summary"};
    return blocks.contains(name);
}

// Only the attributes htmlToText uses are kept; all others are parsed past and discarded.
struct Tag {
    QString name; // lower case
    bool closing = false;
    QString src;       // of an <img>, references decoded
    QString start;     // of an <ol>: its first number
    QString type;      // of an <ol>: 1, a, A, i or I
    qsizetype end = 0; // index after '>'
};

/// The tag starting at html[at] ('<'), or nothing when the '<' is text.
std::optional<Tag> readTag(const QString& html, qsizetype at) {
    Tag tag;
    qsizetype i = at + 1;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // A '<' opens a tag only when an ASCII letter follows, after an optional '/'. So "< 3", "<é"
    // and a final '<' are text.
    if (i >= html.size() || !html[i].isLetter() || html[i].unicode() > 127) {
        return std::nullopt;
    }
    // The name ends at the first character that is not an ASCII letter or digit, and it is
    // lowered, so <BR/> reads as br.
    while (i < html.size() && (html[i].isLetterOrNumber() && html[i].unicode() <= 127)) {
        tag.name += html[i].toLower();
        ++i;
    }
    // Attributes up to the closing '>', quoted values may hold '>'.
    while (i < html.size() && html[i] != '>') {
        // Blanks and slashes between attributes are skipped, which also covers the self-closing
        // "/>".
        if (isHtmlBlank(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        QString attribute;
        while (i < html.size() && !isHtmlBlank(html[i]) && html[i] != '=' && html[i] != '>' &&
               html[i] != '/') {
            attribute += html[i].toLower();
            ++i;
        }
        if (attribute.isEmpty()) {
            ++i; // a stray character such as a quote
            continue;
        }
        while (i < html.size() && isHtmlBlank(html[i])) {
            ++i;
        }
        QString value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && isHtmlBlank(html[i])) {
                ++i;
            }
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const QChar quote = html[i];
                // A quoted value runs to its matching quote even across '>'. An unmatched quote
                // takes the rest of the input.
                const qsizetype close = html.indexOf(quote, i + 1);
                const qsizetype stop = close < 0 ? html.size() : close;
                value = html.mid(i + 1, stop - i - 1);
                i = close < 0 ? html.size() : close + 1;
            } else {
                // An unquoted value ends only at a blank or '>', so it may hold '/' and quotes.
                while (i < html.size() && !isHtmlBlank(html[i]) && html[i] != '>') {
                    value += html[i];
                    ++i;
                }
            }
        }
        // Attribute names were lowered above, so SRC matches too. A repeated attribute overwrites
        // the earlier value.
        if (tag.name == "img" && attribute == "src") {
            tag.src = decodeReferences(value);
        } else if (tag.name == "ol" && attribute == "start") {
            tag.start = value.trimmed();
        } else if (tag.name == "ol" && attribute == "type") {
            tag.type = value.trimmed();
        }
    }
    // A tag with no closing '>' still counts and ends at the end of the input.
    tag.end = i < html.size() ? i + 1 : html.size();
    return tag;
}

// Collects the output while holding blanks and soft line breaks back until the next visible
// character. Neither a blank nor a soft break ever starts the text or a line, and one still
// pending when the text ends is dropped.
class TextBuilder {
public:
    void content(char32_t c) {
        // A newline that reaches content, from inside pre or from "&#10;", is a hard break. A
        // carriage return is dropped outright.
        if (c == '\n') {
            hardBreak();
            return;
        }
        if (c == '\r') {
            return;
        }
        // A pending break is written before a pending space and cancels it, so a new line never
        // starts with a blank.
        if (pendingBreak_) {
            out_ += '\n';
            pendingBreak_ = false;
            pendingSpace_ = false;
        }
        if (pendingSpace_) {
            out_ += ' ';
            pendingSpace_ = false;
        }
        out_ += codePointText(c);
        lineHasContent_ = true;
    }
    // A blank counts only after content on the current line, and any run of blanks yields one
    // space.
    void blank() { pendingSpace_ = pendingSpace_ || lineHasContent_; }
    // A pending soft break is written first so it is not lost. After the newline the line is
    // empty, so blanks right after it vanish, and two <br> in a row leave an empty line.
    void hardBreak() {
        if (pendingBreak_) {
            out_ += '\n';
            pendingBreak_ = false;
        }
        out_ += '\n';
        pendingSpace_ = false;
        lineHasContent_ = false;
    }
    // On an empty line this does nothing, so "</p><p>" or nested blocks end the line once, not
    // several times.
    void softBreak() {
        if (lineHasContent_) {
            pendingBreak_ = true;
            pendingSpace_ = false;
            lineHasContent_ = false;
        }
    }
    /// Where a superscript or subscript starts in the text.
    [[nodiscard]] qsizetype mark() const { return out_.size(); }
    /// Takes out what was written since the mark (blanks right after it stay).
    QString takeSince(qsizetype mark) {
        // Blanks right after the mark were written when the first scripted character flushed a
        // pending space or break. They belong before the script, so they stay in place.
        qsizetype from = mark;
        while (from < out_.size() && (out_[from] == ' ' || out_[from] == '\n')) {
            ++from;
        }
        QString written = out_.mid(from);
        out_.truncate(from);
        return written;
    }
    /// Puts text back where takeSince took it.
    void putBack(const QString& text) {
        out_ += text;
        // Marks the line as having content again after the truncation, so a following blank is
        // kept.
        lineHasContent_ = lineHasContent_ || !text.isEmpty();
    }
    [[nodiscard]] QString text() const { return out_; }

private:
    QString out_;
    bool lineHasContent_ = false;
    bool pendingSpace_ = false;
    bool pendingBreak_ = false;
};

/// A raised or lowered text as plain text: superscript 1, 2 and 3 as the
/// characters Windows-1252 has for them, anything else after ^ or _, in
/// parentheses when it is more than a number or a single character.
QString scriptText(const QString& written, bool raised) {
    // An empty script gives nothing, not a bare ^ or _.
    if (written.isEmpty()) {
        return written;
    }
    // Only a raised text made solely of 1, 2 and 3 maps to those characters. "23" becomes two
    // small digits, while in "10" the 0 clears the attempt and the text falls through to "^10".
    if (raised) {
        QString small;
        for (const QChar c : written) {
            if (c == '1') {
                small += QChar(0xB9);
            } else if (c == '2') {
                small += QChar(0xB2);
            } else if (c == '3') {
                small += QChar(0xB3);
            } else {
                small.clear();
                break;
            }
        }
        if (!small.isEmpty()) {
            return small;
        }
    }
    // A number is digits with an optional leading sign (ASCII or U+2212) and dots after the first
    // place, so "-1.5" counts and "x+1" does not.
    bool number = true;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written[i];
        number =
            number && (c.isDigit() || ((c == '-' || c == '+' || c == QChar(0x2212)) && i == 0) ||
                       (c == '.' && i > 0));
    }
    const QString sign = raised ? QStringLiteral("^") : QStringLiteral("_");
    // So a lowered "2" gives "_2", a raised "-1" gives "^-1" and a raised "n+1" gives "^(n+1)".
    return written.size() == 1 || number ? sign + written : sign + "(" + written + ")";
}

// Greedy subtraction over the values in descending order, subtractive pairs included: 1994 takes
// m, cm, xc and iv, giving "mcmxciv".
QString romanNumber(int n, bool upper) {
    static const std::array<std::pair<int, const char*>, 13> parts = {{{1000, "m"},
                                                                       {900, "cm"},
                                                                       {500, "d"},
                                                                       {400, "cd"},
                                                                       {100, "c"},
                                                                       {90, "xc"},
                                                                       {50, "l"},
                                                                       {40, "xl"},
                                                                       {10, "x"},
                                                                       {9, "ix"},
                                                                       {5, "v"},
                                                                       {4, "iv"},
                                                                       {1, "i"}}};
    QString out;
    for (const auto& [value, digits] : parts) {
        // The 40-character cap bounds the loop for huge n; listMarker only calls it below 4000.
        while (n >= value && out.size() < 40) {
            out += QLatin1String(digits);
            n -= value;
        }
    }
    return upper ? out.toUpper() : out;
}

// One open <ol> or <ul>. next is the number the next <li> shows, and type is the ol's type
// attribute as written.
struct ListLevel {
    bool ordered = false;
    int next = 1;
    QString type;
};

/// The marker of the next item of a list: "1.", "b.", "iv." or a bullet.
QString listMarker(ListLevel& list) {
    if (!list.ordered) {
        return QString(QChar(0x2022));
    }
    // The counter advances even when the marker falls back to digits.
    const int n = list.next++;
    // Letters cover 1 to 26 only: with type a, 3 gives "c." and 27 gives "27.".
    if ((list.type == "a" || list.type == "A") && n >= 1 && n <= 26) {
        return QString(QChar((list.type == "a" ? 'a' : 'A') + n - 1)) + '.';
    }
    // Roman numerals cover 1 to 3999. With type i, 4 gives "iv.", while 0 or a negative start
    // falls back to digits.
    if ((list.type == "i" || list.type == "I") && n >= 1 && n < 4000) {
        return romanNumber(n, list.type == "I") + '.';
    }
    return QString::number(n) + '.';
}

} // namespace

HtmlText htmlToText(const QString& html) {
    HtmlText result;
    TextBuilder text;
    // A depth count held at zero or above, so a stray </pre> does not cancel a later <pre>.
    int preformatted = 0;
    std::vector<ListLevel> lists;
    // An open <sup> or <sub>: where it started and whether it raises.
    qsizetype scriptStart = 0;
    bool scriptRaised = false;
    // Counts sup and sub together. Only the outermost one is rewritten, and nested ones become
    // part of its text.
    int scriptDepth = 0;
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == '<') {
            // A comment runs to the next "-->"; one never closed swallows the rest of the input.
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            // Declarations and processing instructions such as <!DOCTYPE ...> end at the first
            // '>'.
            if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
                const qsizetype end = html.indexOf('>', i);
                i = end < 0 ? html.size() : end + 1;
                continue;
            }
            if (const auto tag = readTag(html, i)) {
                i = tag->end;
                // A script or style body is skipped whole, up to a case-insensitive "</name" and
                // its '>', so its text never reaches the output.
                if (!tag->closing && (tag->name == "script" || tag->name == "style")) {
                    const qsizetype end =
                        html.indexOf(QLatin1String("</") + tag->name, i, Qt::CaseInsensitive);
                    const qsizetype close = end < 0 ? -1 : html.indexOf('>', end);
                    i = close < 0 ? html.size() : close + 1;
                } else if (tag->name == "br") {
                    text.hardBreak();
                } else if (tag->name == "img") {
                    // A closing </img> adds nothing. Each opening img adds its src, possibly
                    // empty, to images in document order.
                    if (!tag->closing) {
                        result.images.append(tag->src);
                    }
                } else if (tag->name == "pre") {
                    // The depth moves by one per tag but never drops below zero, and both edges of
                    // pre end the line.
                    preformatted = std::max(0, preformatted + (tag->closing ? -1 : 1));
                    text.softBreak();
                } else if (tag->name == "td" || tag->name == "th") {
                    // Table cells are separated by one blank rather than by a line break.
                    text.blank();
                } else if (tag->name == "sup" || tag->name == "sub") {
                    // scriptDepth++ == 0 holds only for the outermost opening, which records where
                    // the script's text starts in the builder.
                    if (!tag->closing && scriptDepth++ == 0) {
                        scriptStart = text.mark();
                        scriptRaised = tag->name == "sup";
                    } else if (tag->closing && scriptDepth > 0 && --scriptDepth == 0) {
                        text.putBack(scriptText(text.takeSince(scriptStart), scriptRaised));
                    }
                } else if (tag->name == "ol" || tag->name == "ul") {
                    text.softBreak();
                    // At most 100 levels are tracked. start must parse as a whole integer, or
                    // numbering begins at 1.
                    if (!tag->closing && lists.size() < 100) {
                        bool whole = false;
                        const int start = tag->start.toInt(&whole);
                        lists.push_back({tag->name == "ol", whole ? start : 1, tag->type});
                    } else if (tag->closing && !lists.empty()) {
                        lists.pop_back();
                    }
                } else if (tag->name == "li") {
                    text.softBreak();
                    if (!tag->closing) {
                        ListLevel bullet;
                        // An <li> outside any list gets a bullet from a throwaway level. Inside
                        // one, the innermost level supplies the marker and advances it.
                        const QString marker = listMarker(lists.empty() ? bullet : lists.back());
                        for (const QChar m : marker) {
                            // The marker goes through content, so it flushes the pending break
                            // before it. The blank after it then separates it from the item's
                            // text.
                            text.content(m.unicode());
                        }
                        text.blank();
                    }
                } else if (isBlockTag(tag->name)) {
                    text.softBreak();
                }
                continue;
            }
        }
        // A reference is content even when it decodes to a blank, so "&#32;" and "&nbsp;" are kept
        // where literal blanks collapse.
        if (c == '&') {
            if (const auto ref = reference(html, i)) {
                text.content(ref->first);
                i += ref->second;
                continue;
            }
        }
        if (isHtmlBlank(c)) {
            // Inside pre, spaces, tabs and newlines are kept, a newline as a hard break. CR and
            // form feed still collapse like blanks.
            if (preformatted > 0 && c != '\r' && c != '\f') {
                text.content(c.unicode());
            } else {
                text.blank();
            }
            ++i;
            continue;
        }
        // A surrogate pair is passed on as one code point. A lone surrogate falls through and is
        // passed on as its 16-bit value.
        if (c.isHighSurrogate() && i + 1 < html.size() && html[i + 1].isLowSurrogate()) {
            text.content(QChar::surrogateToUcs4(c, html[i + 1]));
            i += 2;
            continue;
        }
        text.content(c.unicode());
        ++i;
    }
    result.text = text.text();
    return result;
}

// Code points above U+FFFF are split into a surrogate pair by hand: U+1F600 becomes D83D followed
// by DE00.
QString codePointText(char32_t c) {
    if (c < 0x10000) {
        return QString(QChar(static_cast<char16_t>(c)));
    }
    const std::array<QChar, 2> pair = {QChar(QChar::highSurrogate(c)),
                                       QChar(QChar::lowSurrogate(c))};
    return QString(pair.data(), 2);
}

// The plain formats only lose their carriage returns. The moodle formats turn each LF into <br>
// before reading as HTML, so their line breaks survive collapsing.
HtmlText formattedText(const QString& text, const QString& format) {
    if (format == QLatin1String("plain_text") || format == QLatin1String("markdown") ||
        format == QLatin1String("plain")) {
        QString plain = text;
        plain.remove('\r');
        return {plain, {}};
    }
    if (format == QLatin1String("moodle_auto_format") || format == QLatin1String("moodle")) {
        QString html = text;
        html.replace('\n', QLatin1String("<br>"));
        return htmlToText(html);
    }
    return htmlToText(text);
}

// Escapes each character so htmlToText gives it back. LF becomes <br> followed by a newline, which
// the reader then drops as a blank at the start of a line.
QString textToHtml(const QString& text) {
    QString out;
    auto blankOrBreak = [](QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const auto u = c.unicode();
        if (c == '\n') {
            out += QLatin1String("<br>\n");
        } else if (c == '&') {
            out += QLatin1String("&amp;");
        } else if (c == '<') {
            out += QLatin1String("&lt;");
        } else if (c == '>') {
            out += QLatin1String("&gt;");
        } else if (c == ' ') {
            // A blank between two visible characters survives collapsing.
            const bool between = i > 0 && i + 1 < text.size() && !blankOrBreak(text[i - 1]) &&
                                 !blankOrBreak(text[i + 1]);
            // Only a single space between two visible characters stays literal. "a  b" gives
            // "a&#32;&#32;b", because each space has a blank neighbour, and a leading or trailing
            // space is always written as a reference.
            out += between ? QStringLiteral(" ") : QStringLiteral("&#32;");
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            // C0 and C1 control characters become decimal references, tab included: a tab is
            // written as "&#9;".
            out += QStringLiteral("&#%1;").arg(u);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace atpl::bank
