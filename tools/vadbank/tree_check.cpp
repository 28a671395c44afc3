#include "tree_check.h"

#include "simulation.h"

#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "common/numbers.h"
#include "common/text_codec.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "preparation/preparation.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

const std::string kPrompt = "Select primary area";
const std::string kPrimary = "C:\\VAD\\TestSets\\Categories\\Primary.txt";
const std::string kDisabled = "C:\\VAD\\History\\Disabled.txt";
constexpr std::array<const char*, 3> kLevels = {"High", "Medium", "Low"};

struct QuestionKey {
    std::string bank;
    int number = 0;
    auto operator<=>(const QuestionKey&) const = default;
};

std::string describe(const QuestionKey& q) {
    return "bank " + q.bank + " question " + std::to_string(q.number);
}

std::string pad(std::string text, std::size_t width) {
    if (text.size() > width) {
        text = text.substr(0, width - 1) + "~";
    }
    return text + std::string(width - text.size(), ' ');
}

std::string num(double v) {
    return oneDecimalText(v);
}

class Checker {
public:
    Checker(const fs::path& root, const CheckOptions& options) : root_(root), options_(options) {}

    CheckReport run() {
        readCatalogue();
        readDisabled();
        checkQuestions();
        checkFigures();
        analyseTests();
        return std::move(report_);
    }

private:
    void fault(const std::string& file, const std::string& message) {
        report_.findings.push_back({true, file, message});
    }
    void note(const std::string& file, const std::string& message) {
        report_.findings.push_back({false, file, message});
    }

    std::vector<std::string> fields(const std::string& path) {
        auto reader = openFieldFile(root_, path);
        std::vector<std::string> out;
        while (!reader.atEnd()) {
            out.push_back(reader.readField());
        }
        return out;
    }

    // ---- catalogue and tests -------------------------------------------------

    void readCatalogue() {
        std::vector<std::string> areas;
        try {
            areas = fields(kPrimary);
        } catch (const DataError&) {
            fault(kPrimary, "missing or unreadable: the program cannot start");
            return;
        }
        if (areas.size() > 201) {
            fault(kPrimary, "more than 201 entries: the program cannot start");
        }
        checkListEnds(kPrimary, areas, "area");
        for (const auto& area : areas) {
            if (area.empty()) {
                break;
            }
            if (area == kPrompt) {
                continue;
            }
            const std::string file = "C:\\VAD\\TestSets\\Categories\\" + area + ".txt";
            std::vector<std::string> tests;
            try {
                tests = fields(file);
            } catch (const DataError&) {
                fault(file, "missing or unreadable: choosing \"" + area +
                                "\" shows \"There are no Tests entered for this Phase.\"");
                continue;
            }
            if (tests.size() > 201) {
                fault(file, "more than 201 entries: the area shows \"There are no Tests entered "
                            "for this Phase.\"");
                continue;
            }
            checkListEnds(file, tests, "test");
            for (const auto& test : tests) {
                if (test.empty()) {
                    break;
                }
                readTest(area, test);
            }
        }
    }

    void checkListEnds(const std::string& file, const std::vector<std::string>& entries,
                       const std::string& what) {
        const auto empty = std::find(entries.begin(), entries.end(), std::string());
        if (empty != entries.end() && empty + 1 != entries.end()) {
            fault(file, "an empty " + what + " entry (field " +
                            std::to_string(empty - entries.begin() + 1) +
                            ") ends the list: the entries after it are never shown");
        }
    }

    struct TestFiles {
        TestAnalysis analysis;
        std::string testData;
        std::string questionLink;
        std::vector<std::string> percents; // high, medium, low
        std::vector<QuestionKey> rows;
        std::vector<std::string> levels;
        std::vector<std::string> points;
        bool readable = false;
    };

    void readTest(const std::string& area, const std::string& test) {
        TestFiles t;
        t.analysis.area = area;
        t.analysis.test = test;
        const std::string folder = "C:\\VAD\\TestSets\\" + area + "\\" + test + "Set\\";
        t.testData = folder + "TestData.txt";
        t.questionLink = folder + "QuestionLink.txt";
        const std::string picked =
            "picking \"" + test + "\" shows \"A Test-set has not been prepared for this test!\"";
        std::vector<std::string> data;
        try {
            data = fields(t.testData);
        } catch (const DataError&) {
            fault(t.testData, "missing or unreadable: " + picked);
            tests_.push_back(std::move(t));
            return;
        }
        bool ok = true;
        if (data.size() < 6) {
            fault(t.testData, "fewer than six fields: " + picked);
            ok = false;
        } else {
            static const std::array<const char*, 3> names = {"High", "Medium", "Low"};
            for (std::size_t i = 0; i < 3; ++i) {
                const auto& text = data[i + 1];
                const auto value = parseNumber(text);
                if (!value) {
                    fault(t.testData, std::string(names[i]) + " percentage \"" + text +
                                          "\" is not a number: " + picked);
                    ok = false;
                } else if (*value < 0 || *value > 100) {
                    fault(t.testData,
                          std::string(names[i]) + " percentage " + text + " lies outside 0 to 100");
                }
                t.percents.push_back(text);
            }
            static const std::set<std::string> codes = {"1", "2", "3", "4", "5", "6"};
            if (!codes.contains(data[4])) {
                note(t.testData,
                     "length code \"" + data[4] + "\" is not 1 to 6: the test runs 40 minutes");
            }
            try {
                (void)readInt16Field(data[5]);
            } catch (const DataError&) {
                fault(t.testData, "pass mark \"" + data[5] + "\" does not fit 16 bits: " + picked);
                ok = false;
            }
            const auto pass = parseNumber(data[5]);
            if (!pass || *pass < 0 || *pass > 100) {
                note(t.testData, "pass mark \"" + data[5] + "\" is not a percentage from 0 to 100");
            }
        }
        std::vector<std::string> link;
        try {
            link = fields(t.questionLink);
        } catch (const DataError&) {
            fault(t.questionLink, "missing or unreadable: " + picked);
            tests_.push_back(std::move(t));
            return;
        }
        if (link.size() % 4 != 0) {
            fault(t.questionLink, "the last row has fewer than four fields: " + picked);
            ok = false;
        }
        const std::size_t rowCount = link.size() / 4;
        if (rowCount > 2001) {
            fault(t.questionLink, "more than 2001 rows: " + picked);
            ok = false;
        }
        std::set<QuestionKey> seen;
        for (std::size_t r = 0; r < rowCount && r < 2001; ++r) {
            const std::string row = "row " + std::to_string(r + 1) + ": ";
            QuestionKey key;
            key.bank = link[r * 4 + 1];
            bool numbersOk = true;
            for (const std::size_t f : {std::size_t{0}, std::size_t{2}, std::size_t{3}}) {
                try {
                    const auto v = readInt16Field(link[r * 4 + f]);
                    if (f == 2) {
                        key.number = v;
                    }
                } catch (const DataError&) {
                    fault(t.questionLink,
                          row + "\"" + link[r * 4 + f] + "\" does not fit 16 bits: " + picked);
                    ok = numbersOk = false;
                }
            }
            if (key.bank.empty()) {
                if (r + 1 < rowCount) {
                    fault(t.questionLink, row + "an empty bank ends the question list: the " +
                                              std::to_string(rowCount - r - 1) +
                                              " rows after it are never used");
                }
                break;
            }
            if (!numbersOk) {
                continue;
            }
            if (!seen.insert(key).second) {
                fault(t.questionLink, row + describe(key) + " is listed twice");
            }
            t.rows.push_back(key);
            listed_.insert(key);
        }
        if (t.rows.size() > 1500) {
            fault(t.questionLink, "more than 1500 questions: " + picked);
            ok = false;
        } else if (t.rows.size() > 501) {
            note(t.questionLink, "rows after the 501st are never drawn");
        }
        t.readable = ok;
        t.analysis.rows = static_cast<int>(t.rows.size());
        tests_.push_back(std::move(t));
    }

    // ---- disabled list -------------------------------------------------------

    void readDisabled() {
        if (!root_.locate(kDisabled)) {
            return;
        }
        std::vector<std::string> list;
        try {
            list = fields(kDisabled);
        } catch (const DataError&) {
            note(kDisabled, "unreadable: no question is disabled");
            return;
        }
        if (list.size() % 2 != 0) {
            note(kDisabled, "the last pair is cut short and is ignored");
        }
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            const std::string pair = "pair " + std::to_string(i / 2 + 1) + ": ";
            std::int16_t number = 0;
            try {
                number = readInt16Field(list[i]);
            } catch (const DataError&) {
                note(kDisabled,
                     pair + "\"" + list[i] +
                         "\" does not fit 16 bits: this pair and all after it are ignored");
                return;
            }
            if (number == 0) {
                if (i + 2 < list.size()) {
                    note(kDisabled,
                         pair + "number 0 ends the list: the pairs after it are ignored");
                }
                return;
            }
            if (i / 2 > 500) {
                note(kDisabled, pair + "pairs after the 501st are never consulted");
                return;
            }
            const QuestionKey key{list[i + 1], number};
            disabled_.insert(key);
            disabledOrder_.push_back(key);
        }
    }

    // ---- questions -----------------------------------------------------------

    std::set<QuestionKey> bankQuestions() {
        std::set<QuestionKey> out;
        const auto banks = root_.locate("C:\\VAD\\QuestionSet");
        if (!banks) {
            return out;
        }
        std::error_code ec;
        for (const auto& bank : fs::directory_iterator(*banks, ec)) {
            if (!bank.is_directory()) {
                continue;
            }
            const auto name =
                toWindows1252(QString::fromStdString(bank.path().filename().string()));
            for (const auto& sub : fs::directory_iterator(bank.path(), ec)) {
                auto folder = sub.path().filename().string();
                std::transform(folder.begin(), folder.end(), folder.begin(), ::tolower);
                if (folder != "ques") {
                    continue;
                }
                for (const auto& file : fs::directory_iterator(sub.path(), ec)) {
                    auto f = file.path().filename().string();
                    std::transform(f.begin(), f.end(), f.begin(), ::tolower);
                    if (f.starts_with("question") && f.ends_with(".txt")) {
                        const auto digits = f.substr(8, f.size() - 12);
                        if (!digits.empty() && digits.size() < 6 &&
                            std::all_of(digits.begin(), digits.end(), ::isdigit)) {
                            const int n = std::stoi(digits) + 1;
                            if (n <= 32767) {
                                out.insert({name, n});
                            }
                        }
                    }
                }
            }
        }
        return out;
    }

    void checkQuestions() {
        auto all = bankQuestions();
        for (const auto& key : listed_) {
            all.insert(key);
        }
        for (const auto& key : disabledOrder_) {
            if (!all.contains(key)) {
                note(kDisabled, describe(key) + " is disabled but does not exist");
            }
        }
        for (const auto& key : all) {
            checkQuestion(key);
        }
    }

    void checkQuestion(const QuestionKey& q) {
        if (q.number < 1) {
            fault("", describe(q) + ": question numbers start at 1");
            return;
        }
        const std::string base = "C:\\VAD\\QuestionSet\\" + q.bank;
        const std::string k = std::to_string(q.number - 1);
        const auto paths = questionFilePaths(q.bank, static_cast<std::int16_t>(q.number));
        if (!root_.locate(paths[0]) && !root_.locate(base + "\\Level\\Level" + k + ".txt")) {
            fault(paths[0],
                  describe(q) + " does not exist (neither its question nor its level file)");
            return;
        }
        const std::string levelFile = base + "\\Level\\Level" + k + ".txt";
        const std::string pointsFile = base + "\\Points\\Points" + k + ".txt";
        auto readOne = [&](const std::string& path) -> std::optional<std::string> {
            try {
                auto reader = openFieldFile(root_, path);
                return reader.readField();
            } catch (const DataError&) {
                fault(path, "missing, unreadable or empty (" + describe(q) + ")");
                return std::nullopt;
            }
        };
        if (const auto level = readOne(levelFile)) {
            if (*level != "High" && *level != "Medium" && *level != "Low") {
                fault(levelFile, "level \"" + *level +
                                     "\" is not High, Medium or Low: the question is never drawn");
            }
        }
        if (const auto points = readOne(pointsFile)) {
            const auto value = parseNumber(*points);
            if (!value) {
                fault(pointsFile, "points \"" + *points + "\" are not a number");
            } else if (*value < 1 || *value != std::floor(*value)) {
                fault(pointsFile, "points \"" + *points + "\" are not a whole number of 1 or more");
            }
        }
        std::array<std::optional<std::string>, 6> texts;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            try {
                std::string text = root_.readFile(paths[i]);
                UnscrambleText(text, kScrambleKey);
                texts[i] = std::move(text);
            } catch (const DataError&) {
                fault(paths[i], "missing or unreadable (" + describe(q) + ")");
            }
        }
        if (texts[0] && texts[0]->empty()) {
            fault(paths[0], "the question text is empty: the test ends before this question");
        }
        static const std::array<const char*, 3> letters = {"a", "b", "c"};
        for (std::size_t i = 1; i <= 3; ++i) {
            if (texts[i] && texts[i]->empty()) {
                fault(paths[i], std::string("answer ") + letters[i - 1] + " is empty");
            }
        }
        if (const auto& correct = texts[5]) {
            const std::set<std::string> valid = {"a", "b", "c", "d"};
            if (!valid.contains(*correct)) {
                std::string shown;
                for (const char c : *correct) {
                    shown += (c == '\r') ? "\\r" : (c == '\n') ? "\\n" : std::string(1, c);
                }
                fault(paths[5], "does not unscramble to exactly one of a, b, c, d (it holds \"" +
                                    shown + "\")");
            } else if (const auto& named = texts[1 + static_cast<std::size_t>((*correct)[0] - 'a')];
                       named && named->empty()) {
                fault(paths[5], "names answer " + *correct + ", which is empty");
            }
        }
        const std::string ref =
            "C:\\VAD\\Refs\\" + q.bank + "Ref\\Q" + std::to_string(q.number) + "\\";
        for (const char* file : {"Area.txt", "Comments.txt"}) {
            try {
                auto reader = openFieldFile(root_, ref + file);
                if (reader.readField().empty()) {
                    fault(ref + file, "empty text (" + describe(q) + ")");
                }
            } catch (const DataError&) {
                fault(ref + file,
                      std::string("missing, unreadable or empty (") + describe(q) + "): " +
                          (std::string(file) == "Area.txt"
                               ? "the result shows an empty area of knowledge"
                               : "the review shows \"There is no refference for this question.\""));
            }
        }
        for (const char* file : {"FigArray.txt", "AnsFigArray.txt"}) {
            checkFigureList(ref + file, q);
        }
    }

    void checkFigureList(const std::string& path, const QuestionKey& q) {
        if (!root_.locate(path)) {
            fault(path, "missing (" + describe(q) + "): the figure list shows no title");
            return;
        }
        std::array<std::string, 501> names{};
        const auto result = ReadFigureList(root_, path, names);
        if (!result.complete) {
            fault(path, "fewer than 11 fields: the figure list shows no title");
        }
        bool gap = false;
        for (std::size_t i = 0; i < 11; ++i) {
            const auto& name = names[i];
            if (name.empty()) {
                gap = true;
                continue;
            }
            if (gap) {
                fault(path, "figure \"" + name +
                                "\" follows an empty field: its entry opens the wrong figure");
                gap = false;
            }
            usedFigures_.insert(name);
            const auto file = figureFilePath(name);
            if (!root_.locate(file)) {
                fault(path, "names figure \"" + name + "\", but " + file + " is missing");
            }
        }
    }

    // ---- figures -------------------------------------------------------------

    void checkFigures() {
        const auto folder = root_.locate("C:\\VAD\\FigFiles");
        if (!folder) {
            return;
        }
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(*folder, ec)) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        std::set<std::string> usedLower;
        for (const auto& name : usedFigures_) {
            usedLower.insert(QString::fromStdString(fromWindows1252(name).toStdString())
                                 .toLower()
                                 .toStdString());
        }
        for (const auto& file : files) {
            const auto name = toWindows1252(QString::fromStdString(file.stem().string()));
            const std::string path =
                "C:\\VAD\\FigFiles\\" +
                toWindows1252(QString::fromStdString(file.filename().string()));
            auto ext = file.extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (!fs::is_regular_file(file) || ext != ".jpg") {
                note(path, "not a figure file (.jpg): never shown");
                continue;
            }
            std::string bytes;
            try {
                bytes = root_.readFile(path);
            } catch (const DataError&) {
                fault(path, "unreadable");
                continue;
            }
            if (bytes.compare(0, 4, "aaaa") != 0) {
                fault(path, "the header is not disguised (the file does not begin with \"aaaa\")");
            }
            if (!RestoreFigureHeader(bytes) ||
                !QImage::fromData(
                     QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())),
                     "JPG")
                     .isNull()) {
                // decoded fine
            } else {
                fault(path, "with its header restored it is not a JPEG the program can show");
            }
            if (!usedLower.contains(
                    QString::fromStdString(file.stem().string()).toLower().toStdString())) {
                fault(path, "no question uses this figure");
            }
        }
    }

    // ---- preparability -------------------------------------------------------

    void analyseTests() {
        int index = 0;
        for (auto& t : tests_) {
            if (options_.progress) {
                options_.progress(static_cast<double>(index) / static_cast<double>(tests_.size()),
                                  t.analysis.test);
            }
            analyseTest(t, index, static_cast<int>(tests_.size()));
            report_.tests.push_back(std::move(t.analysis));
            ++index;
        }
        if (options_.progress) {
            options_.progress(1.0, "");
        }
    }

    void analyseTest(TestFiles& t, int index, int count) {
        auto& a = t.analysis;
        if (!t.readable) {
            return; // its faults are reported already
        }
        const std::string name = "test \"" + a.test + "\" of " + a.area + ": ";
        // The totals, pools and targets exactly as preparation computes them.
        auto state = std::make_unique<ProgramState>();
        std::optional<std::string> spreadShortage;
        try {
            ReadBankIndex(state->bankIndex, root_, a.area, a.test);
            TotalLevelPoints(state->bankIndex, state->selection);
            LoadDisabledList(state->disabledList, root_);
            BuildLevelPools(state->bankIndex, state->disabledList, state->pools);
            ReadTestDefinition(state->testDefinition, root_, a.area, a.test);
            spreadShortage = ComputeTargets(state->testDefinition, state->selection);
        } catch (const DataError& e) {
            fault(t.questionLink, name + "cannot be prepared (" + e.what() + ")");
            return;
        }
        a.analysed = true;
        a.pointsTarget = state->selection.pointsTarget;
        if (spreadShortage) {
            fault(t.testData, name + "the Low target " + num(state->selection.low.target) +
                                  " is above the Low total less 3 (" +
                                  std::to_string(state->selection.low.total - 3) +
                                  "): every preparation ends with the shortage message");
        }
        constexpr std::array<Level, 3> levels = {Level::High, Level::Medium, Level::Low};
        for (std::size_t l = 0; l < levels.size(); ++l) {
            const LevelPool& pool = poolOf(state->pools, levels[l]);
            const LevelTotals& totals = totalsOf(state->selection, levels[l]);
            auto& level = a.levels[l];
            level.total = totals.total;
            level.target = totals.target;
            level.poolCount = pool.count;
            // Low never draws entry 0, Medium and High only as their first
            // pick; no level draws its last entry.
            double drawable = 0;
            for (int e = 1; e + 1 < pool.count; ++e) {
                drawable += parseNumber(pool.points[static_cast<std::size_t>(e)]).value_or(0);
            }
            level.drawablePoints = drawable;
            if (spreadShortage || totals.target == 0) {
                continue;
            }
            const std::string lw = kLevels[l];
            const double first = levels[l] != Level::Low && pool.count > 1
                                     ? parseNumber(pool.points[0]).value_or(0)
                                     : 0;
            if (pool.count < 3 && drawable + first < totals.target) {
                fault(t.questionLink,
                      name + "the " + lw + " pool holds " + std::to_string(pool.count) +
                          " question(s); entry 0 and the last entry are not drawn, "
                          "so the " +
                          lw + " target of " + num(totals.target) + " cannot be reached");
            } else if (drawable + first < totals.target) {
                fault(t.questionLink, name + "the " + lw +
                                          " questions that can be drawn are worth " +
                                          num(drawable + first) + " points, below the " + lw +
                                          " target of " + num(totals.target));
            } else if (drawable < 1.5 * totals.target) {
                note(t.questionLink, name + "the " + lw + " pool offers " + num(drawable) +
                                         " points for a target of " + num(totals.target) +
                                         ": little choice between tests");
            }
        }
        if (options_.runs > 0) {
            simulate(a, index, count);
        }
    }

    void simulate(TestAnalysis& a, int index, int count) {
        SimulationResult result =
            simulatePreparations(root_, a.area, a.test, options_.runs, [&](int done) {
                if (options_.progress) {
                    options_.progress((index + static_cast<double>(done) / options_.runs) / count,
                                      a.area + " / " + a.test);
                }
            });
        a.simulated = true;
        a.runs = result.runs;
        a.prepared = result.prepared;
        a.failures = result.failures;
        a.messages = result.messages;
        a.minQuestions = result.minQuestions;
        a.maxQuestions = result.maxQuestions;
        a.minPoints = result.minPoints;
        a.maxPoints = result.maxPoints;
        a.sound = result.prepared == result.runs && result.messages.empty();
        const std::string folder = "C:\\VAD\\TestSets\\" + a.area + "\\" + a.test + "Set\\";
        for (const auto& [message, times] : result.messages) {
            fault(folder + "QuestionLink.txt",
                  std::to_string(times) + " of " + std::to_string(result.runs) +
                      " preparations of \"" + a.test + "\" showed \"" + message + "\"");
        }
        if (result.failures > 0) {
            fault(folder + "QuestionLink.txt",
                  std::to_string(result.failures) + " of " + std::to_string(result.runs) +
                      " preparations of \"" + a.test +
                      "\" failed: \"A Test-set has not been prepared for this test!\" (" +
                      result.firstFailure + ")");
        }
        if (result.maxQuestions > 101) {
            fault(folder + "QuestionLink.txt", "a prepared test holds more than 101 questions");
        }
    }

    DataRoot root_;
    CheckOptions options_;
    CheckReport report_;
    std::vector<TestFiles> tests_;
    std::set<QuestionKey> listed_;
    std::set<QuestionKey> disabled_;
    std::vector<QuestionKey> disabledOrder_;
    std::set<std::string> usedFigures_;
};

} // namespace

int CheckReport::faults() const {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.fault; }));
}

CheckReport checkTree(const fs::path& root, const CheckOptions& options) {
    return Checker(root, options).run();
}

std::string formatReport(const CheckReport& report) {
    std::ostringstream out;
    for (const bool faults : {true, false}) {
        for (const auto& f : report.findings) {
            if (f.fault == faults) {
                out << (faults ? "FAULT " : "note  ") << (f.file.empty() ? "" : f.file + ": ")
                    << f.message << "\n";
            }
        }
    }
    if (!report.findings.empty()) {
        out << "\n";
    }
    std::size_t nameWidth = 14;
    for (const auto& t : report.tests) {
        nameWidth = std::max(nameWidth, t.area.size() + t.test.size() + 5);
    }
    out << pad("Area / test", nameWidth) << pad("Rows", 6) << pad("Points", 8)
        << pad("High tot/tgt/pool", 19) << pad("Medium tot/tgt/pool", 21)
        << pad("Low tot/tgt/pool", 18) << pad("Prepared", 12) << pad("Questions", 11)
        << "Preparation\n";
    for (const auto& t : report.tests) {
        out << pad(t.area + " / " + t.test, nameWidth) << pad(std::to_string(t.rows), 6);
        if (!t.analysed) {
            out << "cannot be read\n";
            continue;
        }
        out << pad(num(t.pointsTarget), 8);
        const std::array<std::size_t, 3> widths = {19, 21, 18};
        for (std::size_t l = 0; l < 3; ++l) {
            const auto& v = t.levels[l];
            out << pad(std::to_string(v.total) + "/" + num(v.target) + "/" +
                           std::to_string(v.poolCount),
                       widths[l]);
        }
        if (t.simulated) {
            out << pad(std::to_string(t.prepared) + "/" + std::to_string(t.runs), 12)
                << pad(t.prepared
                           ? std::to_string(t.minQuestions) + "-" + std::to_string(t.maxQuestions)
                           : "-",
                       11);
        } else {
            out << pad("-", 12) << pad("-", 11);
        }
        out << (!t.simulated ? "not tried" : t.sound ? "always" : "FAILS") << "\n";
    }
    out << "(tot: points of the listed questions; tgt: points to draw; pool: candidate "
           "questions, not disabled)\n\n"
        << (report.sound() ? "The tree is sound." : std::to_string(report.faults()) + " fault(s).")
        << "\n";
    return out.str();
}

} // namespace atpl::bank
