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
std::optional<std::string> readArea(const PreparedTest& test, const DataRoot& root,
                                    std::size_t position) {
    const std::string path = referenceFilePath(
        test.bank[position], std::to_string(test.questionNumber[position]), "Area.txt");
    try {
        FieldReader reader = openFieldFile(root, path);
        return reader.readField();
    } catch (const DataError&) {
        return std::nullopt;
    }
}

/// The area texts of the page starting at base into areaOfKnowledge; a
/// question whose area could not be read keeps its previous entry.
void loadAreas(TestResult& result, const Marking& marking, std::size_t base) {
    for (std::size_t p = base; p < base + kRows; ++p) {
        if (const std::optional<std::string>& area = marking.at(p).area) {
            result.areaText = *area;
            result.areaOfKnowledge[p] = *area;
        }
    }
}

/// The rows of the page starting at base: topic, outcome, bank number and
/// area; the number is numbered(row) for a question and empty otherwise, and
/// the outcome of a row without a question keeps what it showed unless
/// clearOutcome.
template <typename Number>
void showRows(const Marking& marking, ResultView& view, std::size_t base, Number numbered,
              bool clearOutcome) {
    for (std::size_t row = 0; row < kRows; ++row) {
        const MarkedQuestion& question = marking.at(base + row);
        view.area[row] = question.area.value_or(std::string());
        if (question.outcome == Outcome::None) {
            view.number[row].clear();
            if (clearOutcome) {
                view.outcome[row].clear();
            }
            view.bankNumber[row].clear();
            view.topic[row].clear();
            continue;
        }
        numbered(row);
        view.outcome[row] = outcomeText(question.outcome);
        view.bankNumber[row] = std::to_string(question.bankNumber);
        view.topic[row] = question.topic;
    }
}

/// The sum of the points of the correctly answered questions, rounded after
/// each addition; nothing when a points text is no number or the sum leaves
/// the 16-bit range.
std::optional<std::int16_t> correctPoints(const PreparedTest& test, const Marking& marking) {
    try {
        std::int16_t marks = 0;
        for (std::size_t p = 0; p < marking.questions.size(); ++p) {
            if (marking.questions[p].outcome == Outcome::Correct) {
                marks = roundToInt16(marks + strictNumber(test.points[p]));
            }
        }
        return marks;
    } catch (const DataError&) {
        return std::nullopt;
    }
}

// A question left unanswered is never correct, even where no correct letter
// was drawn for it (a question whose correct-letter file is empty stops the
// shuffle, and every later question gets none).
Outcome outcomeOf(const std::string& given, const std::string& correct) {
    if (given.empty()) {
        return Outcome::NoAttempt;
    }
    return correct == given ? Outcome::Correct : Outcome::Wrong;
}

} // namespace

ResultView::ResultView() {
    for (std::size_t row = 0; row < kRows; ++row) {
        number[row] = "    " + std::to_string(row + 1);
    }
}

Marking MarkExam(ProgramState& state, const DataRoot& root) {
    TestResult& result = state.result;
    const PreparedTest& test = state.preparedTest;
    Marking marking;
    for (std::size_t p = 0; p < kMaxPositions; ++p) {
        result.answerGiven[p] = state.exam.answerGiven[p];
        result.correctLetter[p] = state.exam.shownCorrectLetter[p];
        if (test.bank[p].empty()) {
            continue;
        }
        const Outcome outcome = outcomeOf(result.answerGiven[p], result.correctLetter[p]);
        result.outcome[p] = outcomeText(outcome);
        result.questionCount = static_cast<std::int16_t>(p + 1);
        marking.questions.resize(p + 1);
        marking.questions[p] = {outcome, readArea(test, root, p), test.bank[p],
                                test.questionNumber[p]};
    }

    LoadAreasFirstPage(result, marking);

    const std::optional<std::int16_t> marks = correctPoints(test, marking);
    result.marks = marks.value_or(0);
    marking.marks = result.marks;
    marking.possible = state.exam.totalPoints;
    // Without a total or with unreadable points there is no percentage to
    // speak of: the test shows 0 % and fails rather than dividing by zero.
    const bool scorable = marks.has_value() && marking.possible != 0;
    // Marks and total are whole numbers, so the quotient is exact enough that
    // rounding down never loses a whole percent (29 of 100 shows 29).
    const double percentage = scorable ? result.marks * 100.0 / marking.possible : 0.0;
    marking.percentage = static_cast<int>(std::floor(percentage));
    marking.verdict = scorable && percentage > state.testDefinition.passMark - 1 ? Verdict::Passed
                                                                                 : Verdict::Failed;
    return marking;
}

void ShowMarking(const Marking& marking, ResultView& view) {
    // A row without a question loses its number; its Result box keeps what
    // it showed.
    showRows(
        marking, view, 0, [](std::size_t /*row*/) {}, false);
    view.marks = std::to_string(marking.marks);
    view.percentage = std::to_string(marking.percentage);
    view.total = std::to_string(marking.possible);
    view.verdict = verdictText(marking.verdict);

    view.endVisible = true;
    view.printVisible = true;
    view.nextPageVisible = marking.questions.size() > kRows;
    view.firstPageVisible = false;
}

void LoadAreasFirstPage(TestResult& result, const Marking& marking) {
    loadAreas(result, marking, 0);
}

void LoadAreasNextPage(TestResult& result, const Marking& marking) {
    const bool thirdPage = thirdPageIsPending(result);
    loadAreas(result, marking, thirdPage ? 2 * kRows : kRows);
    if (thirdPage) {
        result.thirdPagePending = 0;
    }
}

void ShowNextPage(ProgramState& state, const Marking& marking, ResultView& view) {
    TestResult& result = state.result;
    result.page = static_cast<std::int16_t>(result.page + 1);
    const bool thirdPage = thirdPageIsPending(result);
    const std::size_t base = thirdPage ? 2 * kRows : kRows;
    showRows(
        marking, view, base,
        [&view, base](std::size_t row) { view.number[row] = std::to_string(base + row + 1); },
        true);

    LoadAreasNextPage(result, marking);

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

Marking ShowFirstPage(ProgramState& state, ResultView& view, const DataRoot& root) {
    state.result.page = 0;
    state.result.thirdPagePending = 0;
    for (std::size_t row = 0; row < kRows; ++row) {
        view.number[row] = std::to_string(row + 1);
    }
    Marking marking = MarkExam(state, root);
    ShowMarking(marking, view);
    return marking;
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
