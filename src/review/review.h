// Review, references and printout: one question of a finished test shown
// again with the candidate's answer, the correct answer, its background
// information and figure lists, and the result statistics laid out for the
// printer. Reads PreparedTest, QuestionContent, ExamSession and TestResult and
// the row boxes of the result window; writes ReviewSelection, ReviewContent
// and the figure names of FigureViewer.
#pragma once

#include "common/records.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace atpl {

class DataRoot;

inline constexpr const char* kNoReference = "There is no refference for this question.";

/// The boxes of a result row that the review reads back.
struct ReviewedRow {
    std::string number;     // No. (Text2): the 1-based test position
    std::string topic;      // Topic (Text3): the bank folder name
    std::string bankNumber; // Ques Bank No. (Text3 + 54): the number in the bank
};

/// What the references window shows for a reviewed question.
struct ReviewDisplay {
    std::string comments;
    std::string question;
    /// Under the answer buttons a to d, where the candidate saw them.
    std::array<std::string, 4> answers{};
    std::string yourAnswer;
    std::string correctAnswer;
};

/// Reviews the question of row on the result page shown: records the row and
/// position, reads Comments.txt and the question and answer files, and places
/// the answers as the exam showed them. A missing file, a row without a
/// question or a position outside the test is a DataError; what was recorded
/// before it stays.
ReviewDisplay ReviewQuestion(ProgramState& state, const DataRoot& root, int row,
                             const ReviewedRow& boxes);

/// A figure drop-down of the references window: its entries and its text.
struct GraphicsList {
    std::vector<std::string> entries;
    std::string text;
};

/// FigArray.txt of the reviewed question into questionFigures; the text is
/// "Question Graphics", or empty when the list could not be read whole.
GraphicsList FillQuestionGraphics(ProgramState& state, const DataRoot& root,
                                  std::string_view bankNumberText);

/// AnsFigArray.txt into answerFigures, titled "Answer Graphics".
GraphicsList FillAnswerGraphics(ProgramState& state, const DataRoot& root,
                                std::string_view bankNumberText);

} // namespace atpl
