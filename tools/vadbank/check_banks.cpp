// The bank checks: the disabled list as the program reads it, and the files of
// every question that a bank holds or a test lists.
#include "checker.h"

#include "tree_dump.h"

#include "common/errors.h"
#include "common/field_reader.h"
#include "common/numbers.h"
#include "common/text_codec.h"
#include "content/question_content.h"
#include "preparation/selection.h"
#include "preparation/test_files.h"

#include <QString>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

/// Every question of every bank folder of the tree.
std::set<QuestionKey> bankQuestions(const DataRoot& root) {
    // A set keeps each question once, in bank-then-number order, which is the order checkQuestions
    // walks.
    std::set<QuestionKey> out;
    const auto banks = root.locate(kQuestionBanksFolder);
    if (!banks) {
        return out;
    }
    // With the error_code overload, a folder that cannot be listed yields no entries instead of
    // throwing.
    std::error_code ec;
    for (const auto& bank : fs::directory_iterator(*banks, ec)) {
        if (!bank.is_directory()) {
            continue;
        }
        // The folder name is held as Windows-1252 bytes, not in the filesystem's encoding.
        const auto name = toWindows1252(QString::fromStdString(bank.path().filename().string()));
        for (const int n : bankQuestionNumbers(bank.path())) {
            out.insert({name, n});
        }
    }
    return out;
}

} // namespace

// Fills disabled_ with the pairs the pools consult. A second, raw reading of the fields explains
// why any later pair has no effect. A missing list disables nothing and notes nothing.
void Checker::readDisabled() {
    const std::string file(kDisabledListPath);
    if (!root_.locate(file)) {
        return;
    }
    // The program's own reading decides what is disabled; the fields are read
    // again only to say why the rest is left out.
    auto list = std::make_unique<DisabledList>();
    // read counts the pairs LoadDisabledList took. consulted counts the leading pairs the pools
    // look at, and only these become disabled_.
    const std::size_t read = LoadDisabledList(*list, root_);
    const std::size_t consulted = consultedDisabledPairs(*list);
    for (std::size_t k = 0; k < consulted; ++k) {
        disabled_.push_back({list->bank[k], list->number[k]});
    }
    std::vector<std::string> raw;
    try {
        raw = fields(file);
    } catch (const DataError&) {
        note(file, read == 0 ? "unreadable: no question is disabled"
                             : "unreadable after pair " + std::to_string(read) +
                                   ": the pairs after it are ignored");
        return;
    }
    if (raw.size() % 2 != 0) {
        note(file, "the last pair is cut short and is ignored");
    }
    // pair(k) labels the pair after the first k, counting from one: pair(2) gives "pair 3: ".
    const auto pair = [](std::size_t k) { return "pair " + std::to_string(k + 1) + ": "; };
    // Pair consulted+1 was read but not consulted. A nonzero number means the pools stop before
    // it; a 0 means it ends the list. That end is noted only when fields follow: with consulted 2
    // it spans fields 4 and 5, so 8 fields give a note and 6 do not.
    if (consulted < read) {
        if (list->number[consulted] != 0) {
            note(file, pair(consulted) + "pairs after the " + std::to_string(consulted) +
                           "st are never consulted");
        } else if (2 * consulted + 2 < raw.size()) {
            note(file, pair(consulted) + "number 0 ends the list: the pairs after it are ignored");
        }
    } else if (read < raw.size() / 2) {
        note(file, pair(read) + "\"" + raw[2 * read] +
                       "\" does not fit 16 bits: this pair and all after it are ignored");
    }
}

// readCatalogue must fill listed_ and readDisabled must fill disabled_ before this runs. Keys
// found both in a bank and in a test list are checked once.
void Checker::checkQuestions() {
    auto all = bankQuestions(root_);
    for (const auto& key : listed_) {
        all.insert(key);
    }
    for (const auto& key : disabled_) {
        if (!all.contains(key)) {
            note(kDisabledListPath, describe(key) + " is disabled but does not exist");
        }
    }
    for (const auto& key : all) {
        checkQuestion(key);
    }
}

void Checker::checkQuestion(const QuestionKey& q) {
    if (q.number < 1) {
        fault("", describe(q) + ": question numbers start at 1");
        return;
    }
    const auto number = static_cast<std::int16_t>(q.number);
    const auto paths = questionFilePaths(q.bank, number);
    const std::string levelFile = levelFilePath(q.bank, number);
    const std::string pointsFile = pointsFilePath(q.bank, number);
    // A question exists when its question file or its level file is found. If neither is found,
    // one fault stands for all of its files.
    if (!root_.locate(paths[0]) && !root_.locate(levelFile)) {
        fault(paths[0], describe(q) + " does not exist (neither its question nor its level file)");
        return;
    }
    // Only the first field is read. A read error becomes a fault and an empty result, which skips
    // that value's check.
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
        if (!poolLevel(*level)) {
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
    // Slot 0 holds the question, slots 1 to 4 answers a to d, and slot 5 the correct letter. An
    // unread file leaves its slot empty, and the checks below skip it.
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
    // Only answers a to c are faulted here when empty. Answer d is faulted only when the correct
    // letter names it.
    for (std::size_t i = 1; i <= letters.size(); ++i) {
        if (texts[i] && texts[i]->empty()) {
            fault(paths[i], std::string("answer ") + letters[i - 1] + " is empty");
        }
    }
    if (const auto& correct = texts[5]) {
        // The text must be exactly one byte from a to d. A trailing newline counts, so "b\r\n"
        // fails and is shown with \r and \n written out.
        if (correct->size() != 1 || (*correct)[0] < 'a' || (*correct)[0] > 'd') {
            std::string shown;
            for (const char c : *correct) {
                shown += (c == '\r') ? "\\r" : (c == '\n') ? "\\n" : std::string(1, c);
            }
            fault(paths[5],
                  "does not unscramble to exactly one of a, b, c, d (it holds \"" + shown + "\")");
        } else if (const auto& named = texts[1 + static_cast<std::size_t>((*correct)[0] - 'a')];
                   named && named->empty()) {
            fault(paths[5], "names answer " + *correct + ", which is empty");
        }
    }
    checkReferences(q);
}

} // namespace atpl::bank
