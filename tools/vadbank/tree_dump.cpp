/*
 * Reads an existing data tree back into a BankSource, the reverse of writeTree. dumpTree reads the
 * primary area list, each area's test list with every test's TestData and QuestionLink files, the
 * disabled pairs, every bank folder with its questions and reference files, and the .jpg figures.
 * Files that are absent go into omitted sets so a rebuild leaves them out. Damage that can be kept
 * is reported through warn, while DataErrors from files that must be read become SourceErrors
 * naming where they arose.
 */
#include "tree_dump.h"

#include "ascii_lower.h"

#include "catalogue/catalogue.h"
#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "common/text_codec.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "preparation/test_files.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <limits>
#include <regex>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> allFields(const DataRoot& root, std::string_view path) {
    auto reader = openFieldFile(root, path);
    std::vector<std::string> fields;
    while (!reader.atEnd()) {
        fields.push_back(reader.readField());
    }
    return fields;
}

std::string firstField(const DataRoot& root, const std::string& path) {
    auto reader = openFieldFile(root, path);
    return reader.readField();
}

SourceTest dumpTest(const DataRoot& root, const std::string& area, const std::string& name) {
    SourceTest test;
    test.name = name;
    const std::string folder = testFolderPath(area, name);
    if (root.locate(folder + "TestData.txt")) {
        const auto fields = allFields(root, folder + "TestData.txt");
        // Six fields are required and any beyond the sixth are ignored.
        if (fields.size() < 6) {
            throw SourceError(folder + "TestData.txt: fewer than six fields");
        }
        test.data = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    } else {
        test.omitted.insert("TestData.txt");
    }
    if (root.locate(folder + "QuestionLink.txt")) {
        const auto fields = allFields(root, folder + "QuestionLink.txt");
        // Rows are four fields each; ten fields would give two rows and two leftover fields, which
        // is an error rather than a cut.
        if (fields.size() % 4 != 0) {
            throw SourceError(folder + "QuestionLink.txt: the last row has fewer than four fields");
        }
        for (std::size_t i = 0; i < fields.size(); i += 4) {
            test.links.push_back({fields[i], fields[i + 1], fields[i + 2], fields[i + 3]});
        }
    } else {
        test.omitted.insert("QuestionLink.txt");
    }
    return test;
}

std::string storedName(const fs::path& p) {
    return toWindows1252(QString::fromStdString(p.filename().string()));
}

std::vector<fs::path> sortedEntries(const fs::path& dir) {
    // Sorting makes the order of banks, questions and figures independent of directory order; an
    // unreadable folder yields no entries because the error code is not checked.
    std::vector<fs::path> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::array<std::string, 11> dumpFigureList(const DataRoot& root, const std::string& path,
                                           const std::function<void(const std::string&)>& warn) {
    // ReadFigureList fills up to 501 names, but only the first 11 are kept in the source.
    std::array<std::string, 501> names{};
    const auto result = ReadFigureList(root, path, names);
    if (!result.complete && warn) {
        warn(path + ": fewer than 11 fields; the rebuilt list will hold 11");
    }
    std::array<std::string, 11> out{};
    std::copy_n(names.begin(), out.size(), out.begin());
    return out;
}

SourceQuestion dumpQuestion(const DataRoot& root, const std::string& bank, int n,
                            const std::function<void(const std::string&)>& warn) {
    SourceQuestion q;
    q.number = n;
    // The narrowing is within range because bankQuestionNumbers drops numbers above the int16_t
    // maximum.
    const auto number = static_cast<std::int16_t>(n);
    try {
        q.content.level = firstField(root, levelFilePath(bank, number));
        q.content.points = firstField(root, pointsFilePath(bank, number));
        const auto paths = questionFilePaths(bank, number);
        std::array<std::string*, 6> texts = {&q.content.text,    &q.content.answerA,
                                             &q.content.answerB, &q.content.answerC,
                                             &q.content.answerD, &q.content.correct};
        // The paths pair in order with the question text, answers A to D and the correct-answer
        // file; each is read and unscrambled in place.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            *texts[i] = root.readFile(paths[i]);
            UnscrambleText(*texts[i], kScrambleKey);
        }
    } catch (const DataError& e) {
        // A missing or unreadable level, points or text file cannot be left out, so it stops the
        // dump with the bank and question named.
        throw SourceError(std::string(e.what()) + " (bank " + bank + " question " +
                          std::to_string(n) + ")");
    }
    const auto ref = [&](const char* file) {
        return referenceFilePath(bank, std::to_string(n), file);
    };
    // An empty area or background file reads like a missing one.
    for (auto [file, target] : {std::pair{"Area.txt", &q.reference.area},
                                std::pair{"Comments.txt", &q.reference.comments}}) {
        try {
            *target = firstField(root, ref(file));
        } catch (const DataError&) {
            // A missing area or background file is recorded as omitted rather than failing the
            // question.
            q.omitted.insert(file);
        }
    }
    for (auto [file, target] : {std::pair{"FigArray.txt", &q.reference.figures},
                                std::pair{"AnsFigArray.txt", &q.reference.answerFigures}}) {
        // Only an absent figure list is omitted; a short one is kept and padded by dumpFigureList
        // with a warning.
        if (root.locate(ref(file))) {
            *target = dumpFigureList(root, ref(file), warn);
        } else {
            q.omitted.insert(file);
        }
    }
    bool crLf = true;
    for (const auto* t :
         {&q.content.text, &q.content.answerA, &q.content.answerB, &q.content.answerC,
          &q.content.answerD, &q.content.correct, &q.reference.area, &q.reference.comments}) {
        crLf = crLf && onlyCrLfBreaks(*t);
    }
    // Set when onlyCrLfBreaks rejects any of the eight texts.
    q.rawLineBreaks = !crLf;
    return q;
}

SourceBank dumpBank(const DataRoot& root, const fs::path& folder,
                    const std::function<void(const std::string&)>& warn) {
    SourceBank bank;
    bank.name = storedName(folder);
    for (const int n : bankQuestionNumbers(folder)) {
        bank.questions.push_back(dumpQuestion(root, bank.name, n, warn));
    }
    return bank;
}

} // namespace

std::set<int> bankQuestionNumbers(const fs::path& bankFolder) {
    std::set<int> numbers;
    static const std::regex questionFile(R"(question(\d{1,5})\.txt)", std::regex::icase);
    for (const auto& sub : sortedEntries(bankFolder)) {
        // Only subfolders named "ques" in any letter case are searched.
        if (asciiLower(sub.filename().string()) != "ques") {
            continue;
        }
        for (const auto& file : sortedEntries(sub)) {
            std::smatch m;
            const auto name = file.filename().string();
            if (std::regex_match(name, m, questionFile)) {
                // File numbers count from 0 and questions from 1: Question0.txt gives 1,
                // question32766.txt gives 32767, and question32767.txt is dropped because 32768
                // exceeds the int16_t maximum. The set merges question1.txt and question01.txt
                // into one number, 2.
                const int k = std::stoi(m[1]);
                if (k + 1 <= std::numeric_limits<std::int16_t>::max()) {
                    numbers.insert(k + 1);
                }
            }
        }
    }
    return numbers;
}

BankSource dumpTree(const fs::path& rootDir, const std::function<void(const std::string&)>& warn) {
    const DataRoot root(rootDir);
    BankSource source;
    std::vector<std::string> primary;
    try {
        primary = allFields(root, kPrimaryAreasPath);
    } catch (const DataError& e) {
        throw SourceError(std::string(e.what()) + " (the list of primary areas)");
    }
    for (const auto& name : primary) {
        SourceArea area;
        area.name = name;
        const std::string file = areaFilePath(name);
        // An empty name or the kSelectPrimaryArea entry is kept as a plain area without a warning;
        // only a real area whose file is missing is warned about.
        if (!name.empty() && name != kSelectPrimaryArea && root.locate(file)) {
            area.hasCategoryFile = true;
            for (const auto& test : allFields(root, file)) {
                area.tests.push_back(dumpTest(root, name, test));
            }
        } else if (!name.empty() && name != kSelectPrimaryArea && warn) {
            warn(file + ": missing; the area is kept as a plain entry");
        }
        source.primary.push_back(std::move(area));
    }
    if (root.locate(kDisabledListPath)) {
        source.disabled.emplace();
        const auto fields = allFields(root, kDisabledListPath);
        // Fields are taken as number and bank pairs; five fields give two pairs and the fifth is
        // dropped with a warning.
        for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
            source.disabled->emplace_back(fields[i], fields[i + 1]);
        }
        if (fields.size() % 2 != 0 && warn) {
            warn(std::string(kDisabledListPath) + ": the last pair is cut short and is left out");
        }
    }
    if (const auto banks = root.locate(kQuestionBanksFolder)) {
        for (const auto& folder : sortedEntries(*banks)) {
            // Only subfolders become banks; loose files in the banks folder are ignored.
            if (fs::is_directory(folder)) {
                source.banks.push_back(dumpBank(root, folder, warn));
            }
        }
    }
    if (const auto figures = root.locate(kFigureFolder)) {
        for (const auto& file : sortedEntries(*figures)) {
            // Only regular files with a .jpg extension in any case are taken; the stem, converted
            // with toWindows1252, becomes the figure's name.
            if (!fs::is_regular_file(file) || asciiLower(file.extension().string()) != ".jpg") {
                continue;
            }
            const auto name = toWindows1252(QString::fromStdString(file.stem().string()));
            std::string bytes = root.readFile(figureFilePath(name));
            // A file that RestoreFigureHeader rejects is skipped with a warning instead of failing
            // the dump.
            if (!RestoreFigureHeader(bytes)) {
                if (warn) {
                    warn(file.string() + ": too short to be a figure; left out");
                }
                continue;
            }
            source.figures.emplace(name, std::move(bytes));
        }
    }
    return source;
}

} // namespace atpl::bank
