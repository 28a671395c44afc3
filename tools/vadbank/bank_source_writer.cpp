// Writing a source folder, as dump does: one catalogue, one file per bank and
// the figures.
//
// The YAML is written by hand rather than with yaml-cpp's emitter: its
// literal block scalars always end with a kept line break and carry no
// indentation indicator, so a text without a final line break or one whose
// first line starts with a blank would not read back as written, and a text
// with several line breaks would have to become one double-quoted line. The
// texts here are the questions and backgrounds maintainers edit, so they are
// written as literal blocks wherever that keeps them exact ("|-", "|2"), and
// quoted otherwise.
#include "bank_source.h"

#include "common/text_codec.h"

#include <QStringList>

#include <charconv>
#include <cstdio>
#include <fstream>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

// A text is written plain only when a YAML reader surely reads it back unchanged. "Air Law" and
// "12" stay plain. "-5" is quoted because its first character is '-', "Yes" because it is a
// special word, and "a, b" only inside a flow list. A text with a line break holds a control
// character, so it is never plain.
bool isPlainSafe(const QString& text, bool inFlow) {
    if (text.isEmpty() || text.front() == ' ' || text.back() == ' ' || text.back() == ':') {
        return false;
    }
    const QChar first = text.front();
    if (!(first.isLetterOrNumber() || first == '(' || first == '.' || first == '/')) {
        return false;
    }
    if (text.contains(QStringLiteral(": ")) || text.contains(QStringLiteral(" #"))) {
        return false;
    }
    static const QString flowIndicators = QStringLiteral(",[]{}");
    for (const QChar c : text) {
        const auto u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            return false;
        }
        if (inFlow && flowIndicators.contains(c)) {
            return false;
        }
    }
    // Words YAML readers may take for something else stay quoted.
    static const QStringList special = {
        QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("yes"),
        QStringLiteral("no"),   QStringLiteral("null"),  QStringLiteral("on"),
        QStringLiteral("off"),  QStringLiteral("y"),     QStringLiteral("n")};
    return !special.contains(text.toLower());
}

// Printable characters are written as UTF-8. Controls in 0x7F to 0x9F become \x escapes, which
// YAML reads back as the same code point.
std::string doubleQuoted(const QString& text) {
    std::string out = "\"";
    for (const QChar c : text) {
        const auto u = c.unicode();
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(u));
                out += buf;
            } else {
                out += QString(c).toStdString();
            }
        }
    }
    return out + "\"";
}

/// A literal block keeps every character and line break of a multi-line text;
/// anything with control characters goes double-quoted.
bool literalSafe(const QString& text) {
    if (!text.contains('\n')) {
        return false;
    }
    bool onlyBreaks = true;
    for (const QChar c : text) {
        const auto u = c.unicode();
        if (u != '\n') {
            onlyBreaks = false;
        }
        // Tabs may stay in a literal block. Any other control character forces double quotes.
        if ((u < 0x20 && u != '\n' && u != '\t') || (u >= 0x7F && u <= 0x9F)) {
            return false;
        }
    }
    // More than one final line break would take in the blank lines that
    // separate entries.
    if (onlyBreaks || text.endsWith(QStringLiteral("\n\n"))) {
        return false;
    }
    // A line made only of blanks would be taken as indentation.
    for (const auto& line : text.split('\n')) {
        if (!line.isEmpty() && line.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

// Tries plain first, then double quotes (inside a flow list, or when a literal block would not be
// exact), and a literal block otherwise. The block's header is "|-" with no final line break and
// "|" with exactly one, since literalSafe refuses two or more. For example, "one\ntwo\n" becomes
// "|" followed by two lines indented indent+2.
std::string scalar(const QString& text, int indent, bool inFlow = false) {
    if (isPlainSafe(text, inFlow)) {
        return text.toStdString();
    }
    if (inFlow || !literalSafe(text)) {
        return doubleQuoted(text);
    }
    qsizetype trailing = 0;
    while (trailing < text.size() && text[text.size() - 1 - trailing] == '\n') {
        ++trailing;
    }
    const QString body = text.left(text.size() - trailing);
    std::string header = "|";
    qsizetype firstChar = 0;
    // literalSafe refused a text made only of line breaks, so body holds a character other than LF
    // and firstChar stays in range.
    while (firstChar < body.size() && body[firstChar] == '\n') {
        ++firstChar;
    }
    if (body[firstChar] == ' ' || body[firstChar] == '\t') {
        // The indicator 2 states the block's indentation as the two extra spaces of pad. Without
        // it, a first line that starts with a blank would be taken as deeper indentation and lose
        // that blank.
        header += "2";
    }
    header += trailing == 0 ? "-" : "";
    std::string out = header;
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    const auto lines = body.split('\n');
    for (const auto& line : lines) {
        out += "\n";
        // Empty lines are written without padding, so the file holds no trailing blanks.
        if (!line.isEmpty()) {
            out += pad + line.toStdString();
        }
    }
    return out;
}

QString decoded(std::string_view stored) {
    return fromWindows1252(stored);
}

class YamlOut {
public:
    // field indents a literal block by indent plus the prefix's length, so a block under "- area:"
    // lines up past the dash.
    void line(int indent, const std::string& text) {
        out_ += std::string(static_cast<std::size_t>(indent), ' ') + text + "\n";
    }
    void field(int indent, const std::string& key, const QString& value,
               const std::string& prefix = "") {
        line(indent, prefix + key + ": " + scalar(value, indent + static_cast<int>(prefix.size())));
    }
    [[nodiscard]] const std::string& text() const { return out_; }

private:
    std::string out_;
};

// Flow items never become literal blocks, so a name with a line break is written in double quotes.
std::string flowList(const std::vector<QString>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i ? ", " : "") + scalar(items[i], 0, true);
    }
    return out + "]";
}

// Trailing empty slots are dropped, and empty names between others are written as "" so the
// figures keep their positions.
std::vector<QString> usedNames(const std::array<std::string, 11>& names) {
    std::size_t used = names.size();
    while (used > 0 && names[used - 1].empty()) {
        --used;
    }
    std::vector<QString> out;
    for (std::size_t i = 0; i < used; ++i) {
        out.push_back(decoded(names[i]));
    }
    return out;
}

std::vector<QString> omitList(const std::set<std::string>& files) {
    std::vector<QString> out;
    for (const auto& f : files) {
        out.push_back(QString::fromStdString(f));
    }
    return out;
}

/// Consecutive rows with the default key and extra, numbered one after the
/// other in one bank, are written as one range.
void writeLinks(YamlOut& y, int indent, const std::vector<LinkRow>& rows) {
    std::size_t i = 0;
    auto isDefault = [&](std::size_t k) {
        const auto& r = rows[k];
        int n = 0;
        const auto* end = r.number.data() + r.number.size();
        const auto [ptr, ec] = std::from_chars(r.number.data(), end, n);
        return r.key == std::to_string(k + 1) && r.extra == "0" && ec == std::errc() &&
               ptr == end && n >= 1 && std::to_string(n) == r.number && !r.bank.empty();
    };
    while (i < rows.size()) {
        if (!isDefault(i)) {
            const auto& r = rows[i];
            y.line(indent, "- {key: " + scalar(decoded(r.key), 0, true) +
                               ", bank: " + scalar(decoded(r.bank), 0, true) +
                               ", number: " + scalar(decoded(r.number), 0, true) +
                               ", extra: " + scalar(decoded(r.extra), 0, true) + "}");
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // std::stoi cannot fail here, because isDefault has already checked both numbers.
        while (j < rows.size() && isDefault(j) && rows[j].bank == rows[i].bank &&
               std::stoi(rows[j].number) == std::stoi(rows[j - 1].number) + 1) {
            ++j;
        }
        const std::string range =
            j - i == 1 ? rows[i].number : rows[i].number + "-" + rows[j - 1].number;
        y.line(indent,
               "- {bank: " + scalar(decoded(rows[i].bank), 0, true) + ", numbers: " + range + "}");
        i = j;
    }
}

// Plain entries are written as scalars and areas with category files as mappings. "tests: []" and
// "questions: []" stand in for empty lists because the reader refuses a key with no value there.
std::string catalogueYaml(const BankSource& source) {
    YamlOut y;
    y.line(0, "# Primary areas in the order the selection window lists them, each with");
    y.line(0, "# its tests; a plain entry has no tests (the prompt).");
    y.line(0, "primary:");
    for (const auto& area : source.primary) {
        if (!area.hasCategoryFile) {
            y.line(2, "- " + scalar(decoded(area.name), 2));
            continue;
        }
        y.field(2, "area", decoded(area.name), "- ");
        y.line(4, area.tests.empty() ? "tests: []" : "tests:");
        for (const auto& t : area.tests) {
            y.field(6, "test", decoded(t.name), "- ");
            y.field(8, "label", decoded(t.data.label));
            y.field(8, "high", decoded(t.data.highPercent));
            y.field(8, "medium", decoded(t.data.mediumPercent));
            y.field(8, "low", decoded(t.data.lowPercent));
            y.field(8, "length", decoded(t.data.lengthCode));
            y.field(8, "passMark", decoded(t.data.passMark));
            if (!t.omitted.empty()) {
                y.line(8, "omit: " + flowList(omitList(t.omitted)));
            }
            y.line(8, t.links.empty() ? "questions: []" : "questions:");
            writeLinks(y, 10, t.links);
        }
    }
    // Written only when the optional is set, so an empty list still gives "disabled: []" and reads
    // back as an empty Disabled.txt list.
    if (source.disabled) {
        y.line(0, "");
        y.line(0, "# Questions left out of every test.");
        y.line(0, source.disabled->empty() ? "disabled: []" : "disabled:");
        for (const auto& [number, bank] : *source.disabled) {
            y.line(2, "- {number: " + scalar(decoded(number), 0, true) +
                          ", bank: " + scalar(decoded(bank), 0, true) + "}");
        }
    }
    return y.text();
}

std::string bankYaml(const SourceBank& bank) {
    YamlOut y;
    y.field(0, "bank", decoded(bank.name));
    y.line(0, bank.questions.empty() ? "questions: []" : "questions:");
    for (const auto& q : bank.questions) {
        const bool raw = q.rawLineBreaks;
        // Question texts lose the CR of each CR LF unless raw, and are then decoded to Unicode.
        // Level and points are decoded unchanged, matching how the reader reads them as fields.
        auto text = [&](const std::string& stored) {
            return fromWindows1252(sourceText(stored, raw));
        };
        // A blank line separates questions. This is why literalSafe refuses texts ending in two
        // line breaks, which would take in that blank line.
        y.line(0, "");
        y.line(2, "- number: " + std::to_string(q.number));
        if (raw) {
            y.line(4, "rawLineBreaks: true");
        }
        y.field(4, "level", decoded(q.content.level));
        y.field(4, "points", decoded(q.content.points));
        y.field(4, "area", text(q.reference.area));
        y.field(4, "question", text(q.content.text));
        y.field(4, "a", text(q.content.answerA));
        y.field(4, "b", text(q.content.answerB));
        y.field(4, "c", text(q.content.answerC));
        // A missing d reads back as the empty text, so an empty fourth answer is left out.
        if (!q.content.answerD.empty()) {
            y.field(4, "d", text(q.content.answerD));
        }
        y.field(4, "correct", text(q.content.correct));
        y.field(4, "background", text(q.reference.comments));
        if (const auto names = usedNames(q.reference.figures); !names.empty()) {
            y.line(4, "figures: " + flowList(names));
        }
        if (const auto names = usedNames(q.reference.answerFigures); !names.empty()) {
            y.line(4, "answerFigures: " + flowList(names));
        }
        if (!q.omitted.empty()) {
            y.line(4, "omit: " + flowList(omitList(q.omitted)));
        }
    }
    return y.text();
}

// Creates the parent folders, writes in binary so line breaks are not translated, and replaces an
// existing file. The stream is checked once, after the write.
void writeText(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw SourceError(file.string() + ": cannot be written");
    }
}

/// A file name for a bank or figure name: the name itself, as UTF-8.
std::string fileName(std::string_view stored) {
    return fromWindows1252(stored).toStdString();
}

} // namespace

// Drops the CR of each CR LF pair and keeps lone CRs. "a\r\nb\rc" becomes "a\nb\rc", which
// treeText would refuse unless raw. onlyCrLfBreaks tells when the non-raw form reads back exactly.
std::string sourceText(std::string_view stored, bool rawLineBreaks) {
    if (rawLineBreaks) {
        return std::string(stored);
    }
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') {
            continue;
        }
        out += stored[i];
    }
    return out;
}

// "a\r\nb" and "" give true. "a\nb" and "a\r" give false.
bool onlyCrLfBreaks(std::string_view stored) {
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r' && (i + 1 >= stored.size() || stored[i + 1] != '\n')) {
            return false;
        }
        if (stored[i] == '\n' && (i == 0 || stored[i - 1] != '\r')) {
            return false;
        }
    }
    return true;
}

// Writes the catalogue, then each bank, then each figure in name order. Bank and figure names
// become UTF-8 file names, and writeText creates the banks and figures folders as needed.
void writeSourceDir(const BankSource& source, const fs::path& dir) {
    writeText(dir / "catalogue.yaml", catalogueYaml(source));
    for (const auto& bank : source.banks) {
        writeText(dir / "banks" / (fileName(bank.name) + ".yaml"), bankYaml(bank));
    }
    for (const auto& [name, bytes] : source.figures) {
        writeText(dir / "figures" / (fileName(name) + ".jpg"), bytes);
    }
}

} // namespace atpl::bank
