// Reading a source folder: the catalogue, the banks and the figures, each
// text turned into the bytes the tree stores. Every refusal names the file
// and, where known, the line.
#include "bank_source.h"

#include "question_rules.h"

#include "common/text_codec.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

// The only names a question's omit list may carry; omittedFiles refuses any other name, so a typo
// cannot quietly drop a reference file.
const std::set<std::string> kReferenceFiles = {"Area.txt", "Comments.txt", "FigArray.txt",
                                               "AnsFigArray.txt"};
// The only names a test's omit list may carry.
const std::set<std::string> kTestFiles = {"TestData.txt", "QuestionLink.txt"};

struct Where {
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

// Every refusal in this file goes through here or Where, so messages always begin with the file
// and, where known, its line.
[[noreturn]] void fail(const Where& where, const YAML::Node& node, const std::string& what) {
    throw SourceError(where.at(node) + ": " + what);
}

// The parsed file; a syntax error names the file and yaml-cpp's line and column.
YAML::Node loadYaml(const fs::path& file) {
    try {
        return YAML::LoadFile(file.string());
    } catch (const YAML::Exception& e) {
        throw SourceError(file.string() + ": " + e.what());
    }
}

// Refuses a node that is not a mapping, and any key outside known. The message lists the known
// keys in the set's sorted order, so a misspelt key stops the read and is never silently ignored.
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

// A missing key and a key with no value both read as the empty text. A list or mapping where a
// text belongs is refused.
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
    return treeText(utf8Scalar(where, node), raw, where.at(node));
}

// Names, numbers and codes always keep their line breaks as written. Whatever the question's
// rawLineBreaks says, their bytes are never rewritten to CR LF.
std::string storedField(const Where& where, const YAML::Node& node) {
    return treeText(utf8Scalar(where, node), true, where.at(node));
}

// A missing omit key gives an empty set. Repeated names collapse into one entry.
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

// from_chars must consume the whole text, so "12a", " 12" and "" are refused, as is anything
// outside 1 to 32767.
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

// Names fill the slots in order and the remaining slots stay empty. The writer drops only trailing
// empty slots, so empty names between others keep their positions.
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

// An item with "numbers" expands to one row per number. Any other item is one explicit row. Both
// kinds may be mixed in one list.
std::vector<LinkRow> linkRows(const Where& where, const YAML::Node& node) {
    std::vector<LinkRow> rows;
    if (!node) {
        return rows;
    }
    if (!node.IsSequence()) {
        fail(where, node, "questions: expected a list");
    }
    for (const auto& item : node) {
        if (item["numbers"]) {
            requireKeys(where, item, {"bank", "numbers"});
            const auto bank = storedField(where, item["bank"]);
            const auto text = utf8Scalar(where, item["numbers"]);
            const auto dash = text.find('-');
            // With no dash, both halves are the whole text, so "7" reads as 7-7. "1-40" splits
            // into "1" and "40", while "1-2-3" leaves "2-3" as the last half and is refused. These
            // nodes carry no mark, so the catch reports the item's own line.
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
            if (to < from) {
                fail(where, item["numbers"], "numbers: the range runs backwards");
            }
            for (int n = from; n <= to; ++n) {
                // The key is the row's position among all rows of the test so far, and extra is
                // "0". For example, after two explicit rows, "1-3" adds keys 3, 4 and 5 with
                // numbers 1, 2 and 3. These are exactly the defaults that writeLinks folds back
                // into a range.
                rows.push_back({std::to_string(rows.size() + 1), bank, std::to_string(n), "0"});
            }
        } else {
            requireKeys(where, item, {"key", "bank", "number", "extra"});
            LinkRow row;
            // An explicit row without a key also gets its position as key, so the two item forms
            // number rows alike.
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

// Only the name is required. Any other missing field becomes the empty text.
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

// The root may hold only primary and disabled. Primary must be present and be a list.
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
        // A scalar entry is an area with no category file and no tests. A mapping entry always has
        // a category file, even when its tests list is empty or the tests key is left out.
        if (item.IsScalar()) {
            area.name = storedField(where, item); // a plain entry, such as the prompt
        } else {
            requireKeys(where, item, {"area", "tests"});
            area.name = storedField(where, item["area"]);
            area.hasCategoryFile = true;
            const auto tests = item["tests"];
            // A "tests:" key with no value is null, not a list, and is refused. The writer
            // therefore writes "tests: []" for an area with no tests.
            if (tests && !tests.IsSequence()) {
                fail(where, tests, "tests: expected a list");
            }
            for (const auto& t : tests) {
                area.tests.push_back(readTest(where, t));
            }
        }
        source.primary.push_back(std::move(area));
    }
    // A disabled key that is present, even with no value, sets the optional, and an empty or null
    // list gives an empty vector. Only a missing key leaves it unset, which means no Disabled.txt.
    if (const auto disabled = root["disabled"]) {
        if (!disabled.IsSequence() && !disabled.IsNull()) {
            fail(where, disabled, "disabled: expected a list of {number, bank}");
        }
        source.disabled.emplace();
        for (const auto& item : disabled) {
            requireKeys(where, item, {"number", "bank"});
            source.disabled->emplace_back(storedField(where, item["number"]),
                                          storedField(where, item["bank"]));
        }
    }
}

/// A level, points or correct letter the program could not use is refused at
/// its line rather than built into a tree that check then rejects.
void refuseUnusableFields(const Where& where, const YAML::Node& node, const SourceQuestion& q) {
    // Each fault is reported at the field's own line when the key is present, and otherwise at the
    // question's line.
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

SourceQuestion readQuestion(const Where& where, const YAML::Node& node, int defaultNumber) {
    requireKeys(where, node,
                {"number", "level", "points", "area", "question", "a", "b", "c", "d", "correct",
                 "background", "figures", "answerFigures", "omit", "rawLineBreaks"});
    SourceQuestion q;
    // A question without a number takes defaultNumber, which readBank sets to one past the
    // previous question's number.
    q.number = node["number"] ? wholeNumber(where, node["number"], "number") : defaultNumber;
    if (const auto raw = node["rawLineBreaks"]) {
        // Only the exact text "true" turns raw breaks on. "True", "yes" or any other value leaves
        // them off.
        q.rawLineBreaks = utf8Scalar(where, raw) == "true";
    }
    const bool raw = q.rawLineBreaks;
    // Level and points are read as fields with raw breaks. The question, answers, area and
    // background follow the question's flag.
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
    // Runs after every field is converted, so the rules judge the stored Windows-1252 bytes.
    refuseUnusableFields(where, node, q);
    return q;
}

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
    // next follows the last number read, not the largest. For example, questions numbered 10, then
    // 2, then one with no number get 10, 2 and 3. A duplicate such as a second 3 is refused, and
    // the file's order is kept.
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

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    // The stream's state is checked after the copy, so a file that cannot be opened, or a read
    // that fails, is refused.
    if (!in) {
        throw SourceError(file.string() + ": cannot be read");
    }
    return out.str();
}

// A missing figures folder is not an error. Only regular files whose extension is exactly ".jpg"
// are taken, in sorted path order. Each figure's name is the file's stem converted to Windows-1252
// bytes, and try_emplace keeps the first figure read under a name.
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
        source.figures.try_emplace(name, readBytes(file));
    }
}

} // namespace

// Converts the text to Windows-1252 and decodes it back. If the two differ, each character is
// tried alone, and the first that fails is named: U+0100, which Windows-1252 lacks, is reported as
// "U+0100". The loop walks UTF-16 units, so a character above U+FFFF is named by its first
// surrogate. If no single character fails, the general refusal follows.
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
    if (rawLineBreaks) {
        return stored;
    }
    // Without raw breaks, any CR is refused, because the loop below would turn an existing CR LF
    // into CR CR LF.
    if (stored.find('\r') != std::string::npos) {
        throw SourceError(where + ": carriage return in a text (set rawLineBreaks: true to keep "
                                  "line breaks exactly as written)");
    }
    std::string out;
    out.reserve(stored.size() + stored.size() / 16);
    // Each LF gains a CR in front of it, so "a\nb" is stored as "a\r\nb".
    for (const char c : stored) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Reads the catalogue first, then the banks, then the figures. A missing folder or catalogue stops
// the read before anything is parsed.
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
    // A missing banks folder gives a source with no banks.
    if (fs::is_directory(dir / "banks", ec)) {
        for (const auto& entry : fs::directory_iterator(dir / "banks")) {
            if (entry.is_regular_file() && entry.path().extension() == ".yaml") {
                bankFiles.push_back(entry.path());
            }
        }
    }
    // Sorting makes the order of source.banks independent of the folder listing. When two files
    // define the same bank, the later path in sorted order is the one refused.
    std::sort(bankFiles.begin(), bankFiles.end());
    std::map<std::string, fs::path> bankNames;
    for (const auto& file : bankFiles) {
        auto bank = readBank(file);
        if (const auto [it, fresh] = bankNames.emplace(bank.name, file); !fresh) {
            throw SourceError(file.string() + ": bank \"" + bank.name + "\" is also defined in " +
                              it->second.string());
        }
        source.banks.push_back(std::move(bank));
    }
    // The source's own figures are read first, so a figure of the same name in an extra folder is
    // ignored.
    readFigures(dir / "figures", source);
    for (const auto& extra : extraFigureDirs) {
        readFigures(extra, source);
    }
    return source;
}

} // namespace atpl::bank
