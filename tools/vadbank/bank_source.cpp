#include "bank_source.h"

#include "question_rules.h"

#include "common/text_codec.h"

#include <QStringList>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

// The only names a question's omit list may hold; omittedFiles refuses any other.
const std::set<std::string> kReferenceFiles = {"Area.txt", "Comments.txt", "FigArray.txt",
                                               "AnsFigArray.txt"};
// The only names a test's omit list may hold.
const std::set<std::string> kTestFiles = {"TestData.txt", "QuestionLink.txt"};

// ---- reading ---------------------------------------------------------------

struct Where {
    // Path text that starts every error message about this file.
    std::string file;
    [[nodiscard]] std::string at(const YAML::Node& node) const {
        if (!node) {
            return file;
        }
        const auto mark = node.Mark();
        if (mark.line < 0) {
            return file;
        }
        return file + ":" + std::to_string(mark.line + 1);
    }
};

// All read errors pass through here, so every message reads "place: what".
[[noreturn]] void fail(const Where& where, const YAML::Node& node, const std::string& what) {
    throw SourceError(where.at(node) + ": " + what);
}

// The parsed file; a syntax error names the file and yaml-cpp's line and column.
YAML::Node loadYaml(const fs::path& file) {
    // Parse errors are turned into SourceError, so callers need to catch only that one type.
    try {
        return YAML::LoadFile(file.string());
    } catch (const YAML::Exception& e) {
        throw SourceError(file.string() + ": " + e.what());
    }
}

// Only unknown keys are refused; a missing key is allowed and reads as empty further down. The
// error lists the expected keys in set order, such as "expected one of bank, numbers".
void requireKeys(const Where& where, const YAML::Node& map, const std::set<std::string>& known) {
    if (!map.IsMap()) {
        fail(where, map, "expected a mapping of keys to values");
    }
    for (const auto& entry : map) {
        const auto key = entry.first.as<std::string>();
        if (!known.contains(key)) {
            std::string list;
            for (const auto& k : known) {
                list += (list.empty() ? "" : ", ") + k;
            }
            fail(where, entry.first, "unknown key \"" + key + "\" (expected one of " + list + ")");
        }
    }
}

// An absent or null node yields an empty string, which is how every optional field defaults to
// empty; a list or mapping is refused.
std::string utf8Scalar(const Where& where, const YAML::Node& node) {
    if (!node || node.IsNull()) {
        return {};
    }
    if (!node.IsScalar()) {
        fail(where, node, "expected a text");
    }
    return node.as<std::string>();
}

/// A text from the source as the tree stores it; line breaks as CR LF unless raw.
std::string storedText(const Where& where, const YAML::Node& node, bool raw) {
    // The flag decides whether line breaks become CR LF; an unstorable character is reported at
    // this node's line.
    try {
        return treeText(utf8Scalar(where, node), raw, where.at(node));
    } catch (const SourceError&) {
        throw;
    }
}

// Short fields are always stored raw, so a break in them is kept exactly as written rather than
// widened to CR LF.
std::string storedField(const Where& where, const YAML::Node& node) {
    return treeText(utf8Scalar(where, node), true, where.at(node));
}

// A missing omit key means nothing is omitted; a repeated name collapses into one set entry.
std::set<std::string> omittedFiles(const Where& where, const YAML::Node& node,
                                   const std::set<std::string>& allowed) {
    std::set<std::string> out;
    if (!node) {
        return out;
    }
    if (!node.IsSequence()) {
        fail(where, node, "omit: expected a list of file names");
    }
    for (const auto& item : node) {
        const auto name = utf8Scalar(where, item);
        if (!allowed.contains(name)) {
            fail(where, item, "omit: \"" + name + "\" is not a file that can be left out");
        }
        out.insert(name);
    }
    return out;
}

// from_chars must consume the whole text, so "12a" fails, " 12" fails at the first byte, and "-5",
// "0" or "40000" parse but fall outside 1 to 32767.
int wholeNumber(const Where& where, const YAML::Node& node, std::string_view what) {
    const auto text = utf8Scalar(where, node);
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > 32767) {
        fail(where, node, std::string(what) + " must be a whole number from 1 to 32767");
    }
    return value;
}

// Names fill the fixed slots from the front and unused slots stay empty, which usedNames trims
// again on writing.
std::array<std::string, 11> figureNames(const Where& where, const YAML::Node& node) {
    std::array<std::string, 11> names{};
    if (!node) {
        return names;
    }
    if (!node.IsSequence()) {
        fail(where, node, "expected a list of figure names");
    }
    if (node.size() > names.size()) {
        fail(where, node, "a question lists at most 11 figures");
    }
    for (std::size_t i = 0; i < node.size(); ++i) {
        names[i] = storedField(where, node[i]);
    }
    return names;
}

// Each item is either a range {bank, numbers} that expands into several rows, or a single row with
// key, bank, number and extra.
std::vector<LinkRow> linkRows(const Where& where, const YAML::Node& node) {
    std::vector<LinkRow> rows;
    if (!node) {
        return rows;
    }
    if (!node.IsSequence()) {
        fail(where, node, "questions: expected a list");
    }
    for (const auto& item : node) {
        // The presence of a numbers key selects the range form.
        if (item["numbers"]) {
            requireKeys(where, item, {"bank", "numbers"});
            const auto bank = storedField(where, item["bank"]);
            const auto text = utf8Scalar(where, item["numbers"]);
            // With no dash both halves are the whole text, so "numbers: 5" yields one row; "1-40"
            // splits into "1" and "40". Wrapping the halves as nodes lets wholeNumber check them,
            // and its message is replaced by one quoting the entire text.
            const auto dash = text.find('-');
            const YAML::Node first(text.substr(0, dash));
            const YAML::Node last(dash == std::string::npos ? text : text.substr(dash + 1));
            int from = 0;
            int to = 0;
            try {
                from = wholeNumber(where, first, "numbers");
                to = wholeNumber(where, last, "numbers");
            } catch (const SourceError&) {
                fail(where, item["numbers"],
                     "numbers: expected a number or a range such as 1-40, not \"" + text + "\"");
            }
            // Equal ends are allowed and give a single row.
            if (to < from) {
                fail(where, item["numbers"], "numbers: the range runs backwards");
            }
            // Each generated row gets its 1-based position in the whole list as key and "0" as
            // extra: after two earlier rows, "7-8" yields keys 3 and 4. writeLinks folds back only
            // rows matching this pattern.
            for (int n = from; n <= to; ++n) {
                rows.push_back({std::to_string(rows.size() + 1), bank, std::to_string(n), "0"});
            }
        } else {
            // Single rows default key to their position and extra to "0"; bank and number may be
            // left empty.
            requireKeys(where, item, {"key", "bank", "number", "extra"});
            LinkRow row;
            row.key =
                item["key"] ? storedField(where, item["key"]) : std::to_string(rows.size() + 1);
            row.bank = storedField(where, item["bank"]);
            row.number = storedField(where, item["number"]);
            row.extra = item["extra"] ? storedField(where, item["extra"]) : "0";
            rows.push_back(row);
        }
    }
    return rows;
}

// A test needs a name; the percentages, length code and pass mark are stored as given, without
// checks.
SourceTest readTest(const Where& where, const YAML::Node& node) {
    requireKeys(
        where, node,
        {"test", "label", "high", "medium", "low", "length", "passMark", "questions", "omit"});
    SourceTest test;
    test.name = storedField(where, node["test"]);
    if (test.name.empty()) {
        fail(where, node, "a test needs a name (test: ...)");
    }
    test.data.label = storedField(where, node["label"]);
    test.data.highPercent = storedField(where, node["high"]);
    test.data.mediumPercent = storedField(where, node["medium"]);
    test.data.lowPercent = storedField(where, node["low"]);
    test.data.lengthCode = storedField(where, node["length"]);
    test.data.passMark = storedField(where, node["passMark"]);
    test.links = linkRows(where, node["questions"]);
    test.omitted = omittedFiles(where, node["omit"], kTestFiles);
    return test;
}

// A scalar entry in primary is an area with no category file and no tests; a mapping entry has a
// category file and a possibly empty tests list, and an absent tests key leaves it with none.
void readCatalogue(const fs::path& file, BankSource& source) {
    const Where where{file.string()};
    const YAML::Node root = loadYaml(file);
    requireKeys(where, root, {"primary", "disabled"});
    const auto primary = root["primary"];
    if (!primary || !primary.IsSequence()) {
        fail(where, root, "primary: expected the list of primary areas");
    }
    for (const auto& item : primary) {
        SourceArea area;
        if (item.IsScalar()) {
            area.name = storedField(where, item); // a plain entry, such as the prompt
        } else {
            requireKeys(where, item, {"area", "tests"});
            area.name = storedField(where, item["area"]);
            area.hasCategoryFile = true;
            const auto tests = item["tests"];
            if (tests && !tests.IsSequence()) {
                fail(where, tests, "tests: expected a list");
            }
            for (const auto& t : tests) {
                area.tests.push_back(readTest(where, t));
            }
        }
        source.primary.push_back(std::move(area));
    }
    // A disabled key that is present, even when null or an empty list, engages the optional, so
    // catalogueYaml writes "disabled: []" back; only a missing key leaves it unset.
    if (const auto disabled = root["disabled"]) {
        if (!disabled.IsSequence() && !disabled.IsNull()) {
            fail(where, disabled, "disabled: expected a list of {number, bank}");
        }
        source.disabled.emplace();
        for (const auto& item : disabled) {
            // requireKeys also refuses an item that is not a mapping.
            requireKeys(where, item, {"number", "bank"});
            source.disabled->emplace_back(storedField(where, item["number"]),
                                          storedField(where, item["bank"]));
        }
    }
}

/// A level, points or correct letter the program could not use is refused at
/// its line rather than built into a tree that check then rejects.
void refuseUnusableFields(const Where& where, const YAML::Node& node, const SourceQuestion& q) {
    // Each error points at the line of the offending key when present, and at the question
    // otherwise.
    if (const auto fault = levelFault(q.content.level)) {
        fail(where, node["level"] ? node["level"] : node, *fault);
    }
    if (const auto fault = pointsFault(q.content.points)) {
        fail(where, node["points"] ? node["points"] : node, *fault);
    }
    if (const auto fault = correctFault(q.content)) {
        fail(where, node["correct"] ? node["correct"] : node, *fault);
    }
}

// The number comes from its key or from defaultNumber; rawLineBreaks applies to the question,
// answer, correct, area and background texts only, while level and points are stored raw as
// fields.
SourceQuestion readQuestion(const Where& where, const YAML::Node& node, int defaultNumber) {
    requireKeys(where, node,
                {"number", "level", "points", "area", "question", "a", "b", "c", "d", "correct",
                 "background", "figures", "answerFigures", "omit", "rawLineBreaks"});
    SourceQuestion q;
    q.number = node["number"] ? wholeNumber(where, node["number"], "number") : defaultNumber;
    if (const auto raw = node["rawLineBreaks"]) {
        // Only the exact text "true" switches this on; "True" or "yes" leave it off.
        q.rawLineBreaks = utf8Scalar(where, raw) == "true";
    }
    const bool raw = q.rawLineBreaks;
    q.content.level = storedField(where, node["level"]);
    q.content.points = storedField(where, node["points"]);
    q.content.text = storedText(where, node["question"], raw);
    q.content.answerA = storedText(where, node["a"], raw);
    q.content.answerB = storedText(where, node["b"], raw);
    q.content.answerC = storedText(where, node["c"], raw);
    q.content.answerD = storedText(where, node["d"], raw);
    q.content.correct = storedText(where, node["correct"], raw);
    q.reference.area = storedText(where, node["area"], raw);
    q.reference.comments = storedText(where, node["background"], raw);
    q.reference.figures = figureNames(where, node["figures"]);
    q.reference.answerFigures = figureNames(where, node["answerFigures"]);
    q.omitted = omittedFiles(where, node["omit"], kReferenceFiles);
    // Runs after every field is read, since correctFault receives the whole content.
    refuseUnusableFields(where, node, q);
    return q;
}

// A question without a number takes one more than the previous question's: explicit 10 followed by
// two unnumbered ones gives 10, 11 and 12. Any number met twice is refused.
SourceBank readBank(const fs::path& file) {
    const Where where{file.string()};
    const YAML::Node root = loadYaml(file);
    requireKeys(where, root, {"bank", "questions"});
    SourceBank bank;
    bank.name = storedField(where, root["bank"]);
    if (bank.name.empty()) {
        fail(where, root, "bank: the bank's folder name is missing");
    }
    const auto questions = root["questions"];
    if (questions && !questions.IsSequence()) {
        fail(where, questions, "questions: expected a list");
    }
    std::set<int> seen;
    int next = 1;
    for (const auto& item : questions) {
        auto q = readQuestion(where, item, next);
        if (!seen.insert(q.number).second) {
            fail(where, item, "question number " + std::to_string(q.number) + " appears twice");
        }
        next = q.number + 1;
        bank.questions.push_back(std::move(q));
    }
    return bank;
}

// Reads the file as raw bytes with no translation.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    if (!in) {
        throw SourceError(file.string() + ": cannot be read");
    }
    return out.str();
}

// A missing folder is skipped without error. Files are sorted so the order is the same on every
// run, and only the lowercase ".jpg" extension is taken.
void readFigures(const fs::path& dir, BankSource& source) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        return;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".jpg") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const auto name = toWindows1252(QString::fromStdString(file.stem().string()));
        // try_emplace keeps the first file under a name, so a figure from an earlier folder, or
        // earlier in sorted order, wins over a later one with the same stored name.
        source.figures.try_emplace(name, readBytes(file));
    }
}

// ---- writing ---------------------------------------------------------------

bool isPlainSafe(const QString& text, bool inFlow) {
    // Plain form is used only when nothing in the text could read as YAML syntax; otherwise scalar
    // falls back to a literal block or double quotes.
    if (text.isEmpty() || text.front() == ' ' || text.back() == ' ' || text.back() == ':') {
        return false;
    }
    const QChar first = text.front();
    // Requiring a letter, digit, "(", "." or "/" first keeps out YAML indicators such as "-", "*",
    // "&", "!", "#" and quotes.
    if (!(first.isLetterOrNumber() || first == '(' || first == '.' || first == '/')) {
        return false;
    }
    // ": " would start a mapping and " #" a comment in the middle of a plain value.
    if (text.contains(QStringLiteral(": ")) || text.contains(QStringLiteral(" #"))) {
        return false;
    }
    static const QString flowIndicators = QStringLiteral(",[]{}");
    for (const QChar c : text) {
        const auto u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            return false;
        }
        // Inside a flow list a comma or bracket would end the item, so such text is quoted there
        // only.
        if (inFlow && flowIndicators.contains(c)) {
            return false;
        }
    }
    // Words YAML readers may take for something else stay quoted.
    static const QStringList special = {
        QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("yes"),
        QStringLiteral("no"),   QStringLiteral("null"),  QStringLiteral("on"),
        QStringLiteral("off"),  QStringLiteral("y"),     QStringLiteral("n")};
    // Compared after lowering, so "Yes" and "NULL" are quoted as well.
    return !special.contains(text.toLower());
}

// Escapes quote, backslash and the common control characters by name; other C0 and C1 controls
// become \x with two hex digits, for example U+0007 as "\x07". Everything else is copied as UTF-8.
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
    // A single-line text gains nothing from a block, so it stays plain or quoted.
    if (!text.contains('\n')) {
        return false;
    }
    bool onlyBreaks = true;
    for (const QChar c : text) {
        const auto u = c.unicode();
        if (u != '\n') {
            onlyBreaks = false;
        }
        // Tabs may stay inside a block; other control characters cannot.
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

// Tries plain, then literal block, then double quotes; a flow context never gets a block. The
// header is "|", plus "2" when the first content line starts with a blank, plus "-" when the text
// has no final break: "a\nb" gives "|-", "a\nb\n" gives "|".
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
    // Leading empty lines are skipped to find the first content line, whose leading blank would
    // otherwise be read as indentation.
    while (firstChar < body.size() && body[firstChar] == '\n') {
        ++firstChar;
    }
    // The indicator declares the content two columns in from the key, which matches pad.
    if (body[firstChar] == ' ' || body[firstChar] == '\t') {
        header += "2";
    }
    header += trailing == 0 ? "-" : "";
    std::string out = header;
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    const auto lines = body.split('\n');
    for (const auto& line : lines) {
        out += "\n";
        // Empty lines are written as a bare line break, so no trailing spaces appear.
        if (!line.isEmpty()) {
            out += pad + line.toStdString();
        }
    }
    return out;
}

// Turns a stored Windows-1252 field back into text for writing.
QString decoded(std::string_view stored) {
    return fromWindows1252(stored);
}

// Builds the output text line by line.
class YamlOut {
public:
    void line(int indent, const std::string& text) {
        out_ += std::string(static_cast<std::size_t>(indent), ' ') + text + "\n";
    }
    // The prefix shifts the key, so block lines indent from where the key really starts: field(2,
    // "area", v, "- ") writes "  - area:" with block lines at six spaces.
    void field(int indent, const std::string& key, const QString& value,
               const std::string& prefix = "") {
        line(indent, prefix + key + ": " + scalar(value, indent + static_cast<int>(prefix.size())));
    }
    [[nodiscard]] const std::string& text() const { return out_; }

private:
    std::string out_;
};

// Items are written in flow context, so commas and brackets inside them get quoted.
std::string flowList(const std::vector<QString>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i ? ", " : "") + scalar(items[i], 0, true);
    }
    return out + "]";
}

// Only trailing empty slots are dropped; an empty slot between names is kept and written as "", so
// later names keep their positions when read back.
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

// Written in the set's sorted order.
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
    // isDefault matches exactly the rows that linkRows generates from a range: key equal to the
    // 1-based position, extra "0", a non-empty bank and a number in plain decimal without sign or
    // leading zero. Other rows are written out with all four keys.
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
        // Both numbers passed isDefault, so stoi sees plain decimal. A run continues while the
        // bank stays the same and each number is one more than the last: numbers 5, 6, 7 in one
        // bank give "numbers: 5-7", a lone row gives "numbers: 5".
        while (j < rows.size() && isDefault(j) && rows[j].bank == rows[i].bank &&
               std::stoi(rows[j].number) == std::stoi(rows[j - 1].number) + 1) {
            ++j;
        }
        // The range reuses the stored number texts unchanged.
        const std::string range =
            j - i == 1 ? rows[i].number : rows[i].number + "-" + rows[j - 1].number;
        y.line(indent,
               "- {bank: " + scalar(decoded(rows[i].bank), 0, true) + ", numbers: " + range + "}");
        i = j;
    }
}

// Writes the catalogue in the layout readCatalogue expects: plain entries as bare scalars, the
// rest with all their tests, and the disabled section only when the optional is set.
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
        // An area with a category file but no tests still writes a mapping with "tests: []", so it
        // reads back with hasCategoryFile set.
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

// Every question's number is written out, so numbering no longer depends on defaults. Question
// texts pass through sourceText to undo the CR LF widening before decoding, while level and
// points, stored raw, are only decoded.
std::string bankYaml(const SourceBank& bank) {
    YamlOut y;
    y.field(0, "bank", decoded(bank.name));
    y.line(0, bank.questions.empty() ? "questions: []" : "questions:");
    for (const auto& q : bank.questions) {
        const bool raw = q.rawLineBreaks;
        auto text = [&](const std::string& stored) {
            return fromWindows1252(sourceText(stored, raw));
        };
        // A blank line separates questions; literalSafe keeps block texts from ending in more than
        // one break, which would swallow it.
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
        // Answer d is left out when empty, as it reads back empty anyway.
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

// Creates missing parent folders and truncates any existing file; a failed write is reported as
// SourceError.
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
    // Bank and figure names become file names as UTF-8 text.
    return fromWindows1252(stored).toStdString();
}

} // namespace

// Converts UTF-8 source text to Windows-1252 and checks that it converts back unchanged. On
// failure each character is tried alone to name the first culprit, printed as four or more
// uppercase hex digits, so 0x3A9 shows as "U+03A9"; the general message covers any case where no
// single character fails.
std::string treeText(std::string_view utf8, bool rawLineBreaks, const std::string& where) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string stored = toWindows1252(text);
    if (fromWindows1252(stored) != text) {
        for (const QChar c : text) {
            if (fromWindows1252(toWindows1252(QString(c))) != QString(c)) {
                throw SourceError(where + ": the character U+" +
                                  QString::number(c.unicode(), 16)
                                      .toUpper()
                                      .rightJustified(4, '0')
                                      .toStdString() +
                                  " cannot be stored (the banks hold Windows-1252 text)");
            }
        }
        throw SourceError(where + ": text that the banks' Windows-1252 cannot hold");
    }
    // A raw text is returned as converted, with any CR kept.
    if (rawLineBreaks) {
        return stored;
    }
    // Outside raw mode every break must be a bare LF, as each one is widened below.
    if (stored.find('\r') != std::string::npos) {
        throw SourceError(where + ": carriage return in a text (set rawLineBreaks: true to keep "
                                  "line breaks exactly as written)");
    }
    std::string out;
    out.reserve(stored.size() + stored.size() / 16);
    // Each LF becomes CR LF: "a\nb" is stored as "a\r\nb".
    for (const char c : stored) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Undoes treeText for non-raw text: a CR is dropped only when an LF follows, so "a\r\nb" gives
// "a\nb" and a lone CR is kept.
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

// True when every CR is followed by LF and every LF preceded by CR, so sourceText then treeText
// gives the same bytes without raw mode; text with no breaks, or empty, passes.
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

// Reads the catalogue first, then the banks, then figures. The banks folder is optional, and bank
// files are read in sorted path order.
BankSource readSourceDir(const fs::path& dir, const std::vector<fs::path>& extraFigureDirs) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        throw SourceError(dir.string() + ": no such source folder");
    }
    const auto catalogue = dir / "catalogue.yaml";
    if (!fs::is_regular_file(catalogue, ec)) {
        throw SourceError(catalogue.string() + ": missing (the list of areas and tests)");
    }
    BankSource source;
    readCatalogue(catalogue, source);
    std::vector<fs::path> bankFiles;
    if (fs::is_directory(dir / "banks", ec)) {
        for (const auto& entry : fs::directory_iterator(dir / "banks")) {
            if (entry.is_regular_file() && entry.path().extension() == ".yaml") {
                bankFiles.push_back(entry.path());
            }
        }
    }
    std::sort(bankFiles.begin(), bankFiles.end());
    std::map<std::string, fs::path> bankNames;
    for (const auto& file : bankFiles) {
        auto bank = readBank(file);
        // The error names the later file in sorted order and the one that defined the name first.
        if (const auto [it, fresh] = bankNames.emplace(bank.name, file); !fresh) {
            throw SourceError(file.string() + ": bank \"" + bank.name + "\" is also defined in " +
                              it->second.string());
        }
        source.banks.push_back(std::move(bank));
    }
    // The source's own figures folder is read before the extra folders, so its figures win a name
    // clash.
    readFigures(dir / "figures", source);
    for (const auto& extra : extraFigureDirs) {
        readFigures(extra, source);
    }
    return source;
}

// Writes the catalogue, one file per bank named after the bank, and one .jpg per figure,
// overwriting files of the same name; other files already in the folder are left in place.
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
