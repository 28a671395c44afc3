#include "html_text.h"

#include <QHash>

#include <array>

namespace atpl::bank {
namespace {

const QHash<QString, char32_t>& namedEntities() {
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t = {
            {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},
            {"apos", '\''},     {"euro", 0x20AC},   {"ndash", 0x2013},  {"mdash", 0x2014},
            {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"ldquo", 0x201C},
            {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"dagger", 0x2020}, {"Dagger", 0x2021},
            {"bull", 0x2022},   {"hellip", 0x2026}, {"permil", 0x2030}, {"lsaquo", 0x2039},
            {"rsaquo", 0x203A}, {"trade", 0x2122},  {"OElig", 0x152},   {"oelig", 0x153},
            {"Scaron", 0x160},  {"scaron", 0x161},  {"Yuml", 0x178},    {"Zcaron", 0x17D},
            {"zcaron", 0x17E},  {"fnof", 0x192},    {"circ", 0x2C6},    {"tilde", 0x2DC},
            {"ensp", 0x2002},   {"emsp", 0x2003},   {"thinsp", 0x2009}, {"minus", 0x2212},
            {"le", 0x2264},     {"ge", 0x2265},     {"ne", 0x2260},     {"asymp", 0x2248},
            {"infin", 0x221E},  {"larr", 0x2190},   {"rarr", 0x2192},   {"uarr", 0x2191},
            {"darr", 0x2193},   {"harr", 0x2194},   {"alpha", 0x3B1},   {"beta", 0x3B2},
            {"gamma", 0x3B3},   {"delta", 0x3B4},   {"Delta", 0x394},   {"theta", 0x3B8},
            {"lambda", 0x3BB},  {"mu", 0x3BC},      {"pi", 0x3C0},      {"rho", 0x3C1},
            {"sigma", 0x3C3},   {"tau", 0x3C4},     {"phi", 0x3C6},     {"omega", 0x3C9},
            {"Omega", 0x3A9},   {"zwnj", 0x200C},   {"zwj", 0x200D},    {"lrm", 0x200E},
            {"rlm", 0x200F},
        };
        // The names of U+00A0 to U+00FF, in order.
        static constexpr std::array<const char*, 96> latin1 = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
            "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
            "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
            "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
            "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
            "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
            "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
            "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
            "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
            "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
            "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
            "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        for (std::size_t i = 0; i < latin1.size(); ++i) {
            t.insert(QString::fromLatin1(latin1[i]), static_cast<char32_t>(0xA0 + i));
        }
        return t;
    }();
    return table;
}

/// The character of the reference at html[at] ('&'), with the length it
/// takes; nothing when it is no reference, so the '&' stands for itself.
std::optional<std::pair<char32_t, qsizetype>> reference(const QString& html, qsizetype at) {
    const qsizetype semicolon = html.indexOf(';', at + 1);
    if (semicolon < 0 || semicolon - at > 33) {
        return std::nullopt;
    }
    const QString name = html.mid(at + 1, semicolon - at - 1);
    const qsizetype length = semicolon - at + 1;
    if (name.startsWith('#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || name.size() < (hex ? 3 : 2)) {
            return std::nullopt;
        }
        // What browsers show for a reference to no character.
        const bool none = code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
        return std::pair{none ? char32_t{0xFFFD} : char32_t{code}, length};
    }
    const auto& table = namedEntities();
    const auto found = table.constFind(name);
    if (found == table.constEnd()) {
        return std::nullopt;
    }
    return std::pair{*found, length};
}

QString decodeReferences(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (const auto ref = reference(text, i)) {
                out += QString::fromUcs4(&ref->first, 1);
                i += ref->second - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool isHtmlBlank(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isBlockTag(const QString& name) {
    static const QStringList blocks = {
        "p",          "div",        "h1",      "h2",      "h3",      "h4",     "h5",     "h6",
        "li",         "ul",         "ol",      "dl",      "dt",      "dd",     "table",  "tr",
        "blockquote", "hr",         "center",  "section", "article", "header", "footer", "address",
        "figure",     "figcaption", "caption", "thead",   "tbody",   "tfoot",  "form",   "fieldset",
        "nav",        "aside",      "main",    "details", "summary"};
    return blocks.contains(name);
}

struct Tag {
    QString name; // lower case
    bool closing = false;
    QString src;       // of an <img>, references decoded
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
    if (i >= html.size() || !html[i].isLetter() || html[i].unicode() > 127) {
        return std::nullopt;
    }
    while (i < html.size() && (html[i].isLetterOrNumber() && html[i].unicode() <= 127)) {
        tag.name += html[i].toLower();
        ++i;
    }
    // Attributes up to the closing '>', quoted values may hold '>'.
    while (i < html.size() && html[i] != '>') {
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
                const qsizetype close = html.indexOf(quote, i + 1);
                const qsizetype stop = close < 0 ? html.size() : close;
                value = html.mid(i + 1, stop - i - 1);
                i = close < 0 ? html.size() : close + 1;
            } else {
                while (i < html.size() && !isHtmlBlank(html[i]) && html[i] != '>') {
                    value += html[i];
                    ++i;
                }
            }
        }
        if (tag.name == "img" && attribute == "src") {
            tag.src = decodeReferences(value);
        }
    }
    tag.end = i < html.size() ? i + 1 : html.size();
    return tag;
}

class TextBuilder {
public:
    void content(char32_t c) {
        if (c == '\n') {
            hardBreak();
            return;
        }
        if (c == '\r') {
            return;
        }
        if (pendingBreak_) {
            out_ += '\n';
            pendingBreak_ = false;
            pendingSpace_ = false;
        }
        if (pendingSpace_) {
            out_ += ' ';
            pendingSpace_ = false;
        }
        out_ += QString::fromUcs4(&c, 1);
        lineHasContent_ = true;
    }
    void blank() { pendingSpace_ = pendingSpace_ || lineHasContent_; }
    void hardBreak() {
        if (pendingBreak_) {
            out_ += '\n';
            pendingBreak_ = false;
        }
        out_ += '\n';
        pendingSpace_ = false;
        lineHasContent_ = false;
    }
    void softBreak() {
        if (lineHasContent_) {
            pendingBreak_ = true;
            pendingSpace_ = false;
            lineHasContent_ = false;
        }
    }
    [[nodiscard]] QString text() const { return out_; }

private:
    QString out_;
    bool lineHasContent_ = false;
    bool pendingSpace_ = false;
    bool pendingBreak_ = false;
};

} // namespace

HtmlText htmlToText(const QString& html) {
    HtmlText result;
    TextBuilder text;
    int preformatted = 0;
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == '<') {
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
                const qsizetype end = html.indexOf('>', i);
                i = end < 0 ? html.size() : end + 1;
                continue;
            }
            if (const auto tag = readTag(html, i)) {
                i = tag->end;
                if (!tag->closing && (tag->name == "script" || tag->name == "style")) {
                    const qsizetype end =
                        html.indexOf(QLatin1String("</") + tag->name, i, Qt::CaseInsensitive);
                    const qsizetype close = end < 0 ? -1 : html.indexOf('>', end);
                    i = close < 0 ? html.size() : close + 1;
                } else if (tag->name == "br") {
                    text.hardBreak();
                } else if (tag->name == "img") {
                    if (!tag->closing) {
                        result.images.append(tag->src);
                    }
                } else if (tag->name == "pre") {
                    preformatted = std::max(0, preformatted + (tag->closing ? -1 : 1));
                    text.softBreak();
                } else if (tag->name == "td" || tag->name == "th") {
                    text.blank();
                } else if (isBlockTag(tag->name)) {
                    text.softBreak();
                }
                continue;
            }
        }
        if (c == '&') {
            if (const auto ref = reference(html, i)) {
                text.content(ref->first);
                i += ref->second;
                continue;
            }
        }
        if (isHtmlBlank(c)) {
            if (preformatted > 0 && c != '\r' && c != '\f') {
                text.content(c.unicode());
            } else {
                text.blank();
            }
            ++i;
            continue;
        }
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
            out += between ? QStringLiteral(" ") : QStringLiteral("&#32;");
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            out += QStringLiteral("&#%1;").arg(u);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace atpl::bank
