// Marking and results: the outcome of every question, the marks, the verdict
// and the pages of the result window with the area of knowledge of each row,
// and the reset that clears a finished test. Reads PreparedTest,
// TestDefinition and ExamSession; writes TestResult (and clears every record
// but FigureViewer when a test ends).
#pragma once

#include "common/records.h"

#include <array>
#include <string>

namespace atpl {

class DataRoot;

/// Rows of one result page.
inline constexpr int kResultRows = 27;

/// What the result window shows: the texts of its row boxes, summary labels
/// and buttons. Marking and paging write it; the window draws it, and the
/// review reads a row's No., Topic and Ques Bank No. boxes back.
struct ResultView {
    ResultView();

    /// Text2(i): the 1-based test position of row i.
    std::array<std::string, kResultRows> number{};
    /// Text1(i): the area of knowledge of row i.
    std::array<std::string, kResultRows> area{};
    /// Text3(i) topic, Text3(i + 27) result, Text3(i + 54) number in the bank.
    std::array<std::string, 3 * kResultRows> text3{};

    std::string label9 = "48";
    std::string label11 = "50";
    std::string label12 = "99";
    std::string label13 = "Passed";

    bool printVisible = true;     // Command1
    bool endVisible = true;       // Command2
    bool nextPageVisible = true;  // Command3
    bool firstPageVisible = true; // Command4

    [[nodiscard]] const std::string& topic(int row) const { return text3[row]; }
    [[nodiscard]] const std::string& result(int row) const { return text3[row + kResultRows]; }
    [[nodiscard]] const std::string& bankNumber(int row) const {
        return text3[row + 2 * kResultRows];
    }
    std::string& topic(int row) { return text3[row]; }
    std::string& result(int row) { return text3[row + kResultRows]; }
    std::string& bankNumber(int row) { return text3[row + 2 * kResultRows]; }
};

/// Marks the exam: outcomes, question count, marks, the summary and verdict,
/// page 0 of the rows with their areas of knowledge, and the buttons. Running
/// it again on the same answers gives the same result. A total of 0 points or
/// a points text that is not a number gives 0 % and "Failed".
void MarkExam(ProgramState& state, ResultView& view, const DataRoot& root);

/// Area texts of page 0 (positions 0..26) into the rows and areaOfKnowledge.
/// A row whose Area.txt is missing or empty shows nothing and keeps its
/// previous areaOfKnowledge entry.
void LoadAreasFirstPage(ProgramState& state, ResultView& view, const DataRoot& root);

/// Area texts of page 1 (positions 27..53), or page 2 (54..80) while
/// thirdPagePending is 1, which it then clears.
void LoadAreasNextPage(ProgramState& state, ResultView& view, const DataRoot& root);

/// "Next Page": the rows of the following page and the buttons of that page.
void ShowNextPage(ProgramState& state, ResultView& view, const DataRoot& root);

/// "First Page": back to page 0 by marking again.
void ShowFirstPage(ProgramState& state, ResultView& view, const DataRoot& root);

/// Every record back to its initial value, except the figure lists (refilled
/// whenever they are used) and the result page (which "End" clears itself).
void ResetForNewTest(ProgramState& state);

/// "End" on the records: page and current question to 0, then the reset.
void ClearFinishedTest(ProgramState& state);

} // namespace atpl
