#include "results/results.h"

#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "common/numbers.h"
#include "content/figures.h"

#include <cmath>
#include <memory>
#include <optional>

namespace atpl {
namespace {

constexpr std::size_t kRows = kResultRows;

/// The first field of the question's Area.txt; nothing when the file is
/// missing or holds no field.
std::optional<std::string> readArea(const ProgramState& state, const DataRoot& root,
                                    std::size_t position) {
    const std::string path =
        referenceFilePath(state.preparedTest.bank[position],
                          std::to_string(state.preparedTest.questionNumber[position]), "Area.txt");
    try {
        FieldReader reader = openFieldFile(root, path);
        return reader.readField();
    } catch (const DataError&) {
        return std::nullopt;
    }
}

void loadAreas(ProgramState& state, ResultView& view, const DataRoot& root, std::size_t base) {
    for (std::size_t row = 0; row < kRows; ++row) {
        const std::size_t position = base + row;
        if (auto text = readArea(state, root, position)) {
            state.result.areaText = *text;
            view.area[row] = *text;
            state.result.areaOfKnowledge[position] = std::move(*text);
        } else {
            view.area[row].clear();
        }
    }
}

/// Topic and Ques Bank No. of a row: the bank folder and the number in it,
/// which the review reads back; empty where the position holds no question.
void showQuestionColumns(ResultView& view, std::size_t row, const ProgramState& state,
                         std::size_t position) {
    if (state.result.outcome[position].empty()) {
        view.bankNumber[row].clear();
        view.topic[row].clear();
    } else {
        view.bankNumber[row] = std::to_string(state.preparedTest.questionNumber[position]);
        view.topic[row] = state.preparedTest.bank[position];
    }
}

/// The sum of the points of the correctly answered questions, rounded after
/// each addition; nothing when a points text is no number or the sum leaves
/// the 16-bit range.
std::optional<std::int16_t> correctPoints(const ProgramState& state) {
    try {
        std::int16_t marks = 0;
        for (std::size_t p = 0; p < kMaxPositions; ++p) {
            if (state.result.outcome[p] == "Correct") {
                marks = roundToInt16(marks + strictNumber(state.preparedTest.points[p]));
            }
        }
        return marks;
    } catch (const DataError&) {
        return std::nullopt;
    }
}

} // namespace

ResultView::ResultView() {
    for (std::size_t row = 0; row < kRows; ++row) {
        number[row] = "    " + std::to_string(row + 1);
    }
}

void MarkExam(ProgramState& state, ResultView& view, const DataRoot& root) {
    TestResult& result = state.result;
    const PreparedTest& test = state.preparedTest;
    for (std::size_t p = 0; p < kMaxPositions; ++p) {
        result.answerGiven[p] = state.exam.answerGiven[p];
        result.correctLetter[p] = state.exam.shownCorrectLetter[p];
        if (test.bank[p].empty()) {
            continue;
        }
        if (result.correctLetter[p] == result.answerGiven[p]) {
            result.outcome[p] = "Correct";
        } else if (result.answerGiven[p].empty()) {
            result.outcome[p] = "No Attempt";
        } else {
            result.outcome[p] = "Wrong";
        }
        result.questionCount = static_cast<std::int16_t>(p + 1);
    }

    for (int row = 0; row < kResultRows; ++row) {
        const auto at = static_cast<std::size_t>(row);
        const std::string& outcome = result.outcome[at];
        // A row without a question loses its number; its Result box keeps
        // what it showed.
        if (outcome.empty()) {
            view.number[at].clear();
        } else {
            view.outcome[at] = outcome;
        }
        showQuestionColumns(view, at, state, at);
    }

    LoadAreasFirstPage(state, view, root);

    const std::optional<std::int16_t> marks = correctPoints(state);
    result.marks = marks.value_or(0);
    const std::int32_t total = state.exam.totalPoints;
    // Without a total or with unreadable points there is no percentage to
    // speak of: the test shows 0 % and fails rather than dividing by zero.
    const bool scorable = marks.has_value() && total != 0;
    // Marks and total are whole numbers, so the quotient is exact enough that
    // rounding down never loses a whole percent (29 of 100 shows 29).
    const double percentage = scorable ? result.marks * 100.0 / total : 0.0;
    view.marks = std::to_string(result.marks);
    view.percentage = std::to_string(static_cast<long long>(std::floor(percentage)));
    view.total = std::to_string(total);
    view.verdict = scorable && percentage > state.testDefinition.passMark - 1 ? "Passed" : "Failed";

    const bool morePages = result.questionCount > kResultRows;
    view.endVisible = true;
    view.printVisible = true;
    view.nextPageVisible = morePages;
    view.firstPageVisible = false;
}

void LoadAreasFirstPage(ProgramState& state, ResultView& view, const DataRoot& root) {
    loadAreas(state, view, root, 0);
}

void LoadAreasNextPage(ProgramState& state, ResultView& view, const DataRoot& root) {
    const bool thirdPage = state.result.thirdPagePending == 1;
    loadAreas(state, view, root, thirdPage ? 2 * kRows : kRows);
    if (thirdPage) {
        state.result.thirdPagePending = 0;
    }
}

void ShowNextPage(ProgramState& state, ResultView& view, const DataRoot& root) {
    TestResult& result = state.result;
    result.page = static_cast<std::int16_t>(result.page + 1);
    const bool thirdPage = result.thirdPagePending == 1;
    const std::size_t base = thirdPage ? 2 * kRows : kRows;
    for (int row = 0; row < kResultRows; ++row) {
        const auto at = static_cast<std::size_t>(row);
        const std::size_t p = base + at;
        const std::string& outcome = result.outcome[p];
        if (outcome.empty()) {
            view.number[at].clear();
            view.outcome[at].clear();
        } else {
            view.number[at] = std::to_string(p + 1);
            view.outcome[at] = outcome;
        }
        showQuestionColumns(view, at, state, p);
    }

    LoadAreasNextPage(state, view, root);

    if (!thirdPage && result.questionCount > 2 * kResultRows) {
        result.thirdPagePending = 1;
        return;
    }
    result.thirdPagePending = 0;
    view.endVisible = true;
    view.printVisible = true;
    view.nextPageVisible = false;
    view.firstPageVisible = true;
}

void ShowFirstPage(ProgramState& state, ResultView& view, const DataRoot& root) {
    state.result.page = 0;
    state.result.thirdPagePending = 0;
    for (std::size_t row = 0; row < kRows; ++row) {
        view.number[row] = std::to_string(row + 1);
    }
    MarkExam(state, view, root);
}

void ResetForNewTest(ProgramState& state) {
    // Built on the heap: the records are far too large for the stack.
    auto fresh = std::make_unique<ProgramState>();
    fresh->figures = std::move(state.figures);
    fresh->result.page = state.result.page;
    state = std::move(*fresh);
}

void ClearFinishedTest(ProgramState& state) {
    state.result.page = 0;
    state.exam.current = 0;
    ResetForNewTest(state);
    // The next test is laid out and marked over these; they must be empty
    // whatever the reset keeps.
    state.content.questionText.fill({});
    state.exam.answerGiven.fill({});
    state.exam.tagState.fill(0);
    state.result.areaOfKnowledge.fill({});
    state.preparedTest.bank.fill({});
    state.result.outcome.fill({});
    state.preparedTest.questionNumber.fill(0);
}

} // namespace atpl
