/*
 * Builds a practice test from the questions a candidate missed and writes it into the same
 * ProgramState records a drawn test uses. PrepareMissedPractice first takes the pass mark from
 * HighestPassMark, which reads every shown test of the area's catalogue. It then filters the
 * missed list against the disabled list and the files under the data root, and reads each chosen
 * question's Level and Points fields. Only then does it overwrite the state. The level pools and
 * selection totals are reset, so nothing of an earlier draw remains.
 */
#include "preparation/missed_practice.h"

#include "catalogue/catalogue.h"
#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "content/question_content.h"
#include "preparation/selection.h"
#include "preparation/test_files.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace atpl {
namespace {

// A question is gone when its bank no longer holds its level or its text.
bool stillInBank(const DataRoot& root, const BankQuestion& question) {
    // A number of 0 or an empty bank is rejected before any lookup; otherwise both the level file
    // and the first of the question's text paths must be found.
    return question.number > 0 && !question.bank.empty() &&
           root.locate(levelFilePath(question.bank, question.number)).has_value() &&
           root.locate(questionFilePaths(question.bank, question.number)[0]).has_value();
}

} // namespace

std::string missedPracticeName(std::string_view area) {
    return "Missed questions: " + std::string(area);
}

std::int16_t HighestPassMark(const DataRoot& root, std::string_view area) {
    auto catalogue = std::make_unique<Catalogue>();
    ReadAreaTests(*catalogue, root, area);
    std::optional<std::int16_t> highest;
    // Each definition is read on its own, so one broken test only drops out of the maximum.
    for (const std::string& test : shownEntries(catalogue->tests)) {
        TestDefinition definition;
        try {
            ReadTestDefinition(definition, root, area, test);
        } catch (const DataError&) {
            continue;
        }
        // value_or seeds the maximum with the first readable pass mark, so no starting value below
        // every mark is needed.
        highest = std::max(highest.value_or(definition.passMark), definition.passMark);
    }
    // An empty optional covers both an area whose tests all fail to read and one with no shown
    // tests.
    if (!highest) {
        throw DataError("no test of the area has a readable definition");
    }
    return *highest;
}

std::size_t PrepareMissedPractice(ProgramState& state, const DataRoot& root, std::string_view area,
                                  const std::vector<BankQuestion>& missed) {
    TestDefinition definition;
    definition.label = missedPracticeName(area);
    // Computed first, so an area with no readable test fails before the disabled list or any
    // question file is read.
    definition.passMark = HighestPassMark(root, area);

    // Read in full before any record changes, so a failure leaves the
    // records of the test before as they were.
    PreparedTest& test = state.preparedTest;
    const auto disabledList = std::make_unique<DisabledList>();
    LoadDisabledList(*disabledList, root);
    const DisabledQuestions disabled(*disabledList);
    std::vector<std::array<std::string, 2>> levelsAndPoints;
    std::vector<const BankQuestion*> chosen;
    // The order of missed is kept, and the loop stops once the limit is reached, so later entries
    // are never checked.
    for (const BankQuestion& question : missed) {
        if (chosen.size() == kMissedPracticeQuestions) {
            break;
        }
        // Skipped questions do not count toward the limit.
        if (disabled.contains(question.bank, question.number) || !stillInBank(root, question)) {
            continue;
        }
        std::string level =
            openFieldFile(root, levelFilePath(question.bank, question.number)).readField();
        std::string points =
            openFieldFile(root, pointsFilePath(question.bank, question.number)).readField();
        levelsAndPoints.push_back({std::move(level), std::move(points)});
        // chosen points into missed, which this call does not change; index p of chosen matches
        // index p of levelsAndPoints.
        chosen.push_back(&question);
    }

    state.testDefinition = definition;
    state.pools = LevelPools{};
    state.selection = SelectionTotals{};
    // Every position is wiped, not just the first chosen.size(), so a longer earlier test leaves
    // nothing behind.
    test.level.fill(std::string{});
    test.points.fill(std::string{});
    test.bank.fill(std::string{});
    test.questionNumber.fill(0);
    test.area = std::string(area);
    test.removedCount = 0;
    for (std::size_t p = 0; p < chosen.size(); ++p) {
        test.level[p] = levelsAndPoints[p][0];
        test.points[p] = levelsAndPoints[p][1];
        test.bank[p] = chosen[p]->bank;
        test.questionNumber[p] = chosen[p]->number;
    }
    // With nothing chosen, lastIndex becomes -1 and every position is empty.
    test.lastIndex = static_cast<std::int16_t>(chosen.size()) - 1;
    state.exam.elapsedMinutes = 0;
    return chosen.size();
}

} // namespace atpl
