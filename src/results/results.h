// Marking and results: the outcome of every question, the marks, the verdict
// and the pages of the result window with the area of knowledge of each row,
// and the reset that clears a finished test. Reads PreparedTest,
// TestDefinition and ExamSession; writes TestResult (and clears every record
// but FigureViewer when a test ends). Marking returns a Marking that the
// pages are drawn from.
#pragma once

#include "common/records.h"
#include "results/marking.h"

#include <array>
#include <string>

namespace atpl {

class DataRoot;

/// Rows of one result page.
inline constexpr int kResultRows = 27;

/// What the result window shows: the texts of its rows, the summary line
/// and which buttons are shown, drawn from a Marking page by page. The window
/// draws it, and the review reads a row's number, topic and bank number back.
struct ResultView {
    ResultView();

    /// Per row of the page: the 1-based test position, the area of knowledge,
    /// the topic (the bank folder), the outcome and the question's number in
    /// its bank.
    std::array<std::string, kResultRows> number{};
    std::array<std::string, kResultRows> area{};
    std::array<std::string, kResultRows> topic{};
    std::array<std::string, kResultRows> outcome{};
    std::array<std::string, kResultRows> bankNumber{};

    /// The summary line, with the texts it shows before the first marking.
    std::string marks = "48";
    std::string total = "50";
    std::string percentage = "99";
    std::string verdict = "Passed";

    bool printVisible = true;
    bool endVisible = true;
    bool nextPageVisible = true;
    bool firstPageVisible = true;
};

/// Marks the exam: the outcomes, question count and marks into TestResult
/// with the areas of knowledge of page 0, and every question's outcome, area,
/// topic and bank number with the percentage and verdict into the Marking it
/// returns. Running it again on the same answers gives the same result. A
/// total of 0 points or a points text that is not a number gives 0 % and
/// "Failed".
Marking MarkExam(ProgramState& state, const DataRoot& root);

/// Page 0 of marking into the view: its rows, the summary and the buttons.
/// The numbers of the rows that hold a question are left as they are (the
/// designed padded ones on the first display).
void ShowMarking(const Marking& marking, ResultView& view);

/// Area texts of page 0 (positions 0..26) into areaOfKnowledge. A question
/// whose Area.txt could not be read keeps its previous entry.
void LoadAreasFirstPage(TestResult& result, const Marking& marking);

/// Area texts of page 1 (positions 27..53), or page 2 (54..80) while
/// thirdPagePending is 1, which it then clears.
void LoadAreasNextPage(TestResult& result, const Marking& marking);

/// "Next Page": the rows of the following page and the buttons of that page.
void ShowNextPage(ProgramState& state, const Marking& marking, ResultView& view);

/// "First Page": back to page 0 by marking again.
Marking ShowFirstPage(ProgramState& state, ResultView& view, const DataRoot& root);

/// Every record back to its initial value, except the figure lists (refilled
/// whenever they are used) and the result page (which "End" clears itself).
void ResetForNewTest(ProgramState& state);

/// "End" on the records: page and current question to 0, then the reset.
void ClearFinishedTest(ProgramState& state);

} // namespace atpl
