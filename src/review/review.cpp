/*
 * Builds what the references window shows for a reviewed question, and the titles of its figure
 * lists. ReviewQuestion first records the chosen row and test position in ReviewSelection. It then
 * reads the comments, the question file and the four answer files, unscrambles them into
 * ReviewContent, and derives the answer placing and the two answer lines. A DataError leaves
 * whatever was already recorded. The figure functions find the reviewed question's bank through
 * the same recorded index.
 */
#include "review/review.h"

#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "common/numbers.h"
#include "content/figures.h"
#include "content/question_content.h"

namespace atpl {
namespace {

std::size_t checkedPosition(double position) {
    // The range test is written negated so that NaN fails too, along with negative positions and
    // positions from kMaxPositions up.
    if (!(position >= 0 && position < kMaxPositions)) {
        throw DataError("no question at this position");
    }
    return static_cast<std::size_t>(position);
}

const std::string& reviewedBank(const ProgramState& state) {
    // An index outside the bank array gets this empty name instead of a read past the array.
    static const std::string none;
    const int index = state.reviewSelection.questionIndex;
    return index >= 0 && index < kMaxPositions ? state.preparedTest.bank[index] : none;
}

GraphicsList fillGraphics(const DataRoot& root, std::string_view bank,
                          std::string_view bankNumberText, std::string_view fileName,
                          FigureViewer& viewer, FigureList kind, std::string_view title) {
    FigureListResult list =
        ReadFigureList(root, referenceFilePath(bank, bankNumberText, fileName), viewer, kind);
    // The title is dropped when the list was read only in part, so the drop-down then shows no
    // heading.
    return {std::move(list.items), list.complete ? std::string(title) : std::string()};
}

} // namespace

ReviewDisplay ReviewQuestion(ProgramState& state, const DataRoot& root, int row,
                             const ReviewedRow& boxes) {
    ReviewSelection& selection = state.reviewSelection;
    selection.row = static_cast<std::int16_t>(row);
    // Each result page holds 27 rows, so row 3 on page 1 gives position 30.
    selection.questionIndex = static_cast<std::int16_t>(row + 27 * state.result.page);

    ReviewDisplay display;
    FieldReader comments = openFieldFile(
        root, referenceFilePath(reviewedBank(state), boxes.bankNumber, "Comments.txt"));
    state.reviewContent.comments = comments.readField();
    display.comments = state.reviewContent.comments;

    const auto paths =
        questionFilePaths(boxes.topic, static_cast<std::int16_t>(readInt16Field(boxes.bankNumber)));
    std::array<std::string, 5> texts;
    for (std::size_t f = 0; f < texts.size(); ++f) {
        RecordWorkPath(state.content, f, paths[f]);
        texts[f] = root.readFile(paths[f]);
    }
    // All five files are read before any is unscrambled. A missing file therefore throws before
    // the question and answers in ReviewContent change.
    for (std::string& text : texts) {
        UnscrambleText(text, kScrambleKey);
    }
    ReviewContent& content = state.reviewContent;
    content.questionText = texts[0];
    content.answerA = texts[1];
    content.answerB = texts[2];
    content.answerC = texts[3];
    content.answerD = texts[4];
    display.question = content.questionText;

    const std::size_t index = checkedPosition(selection.questionIndex);
    display.answers =
        PlaceAnswers({texts[1], texts[2], texts[3], texts[4]}, state.content.correctLetter[index],
                     state.exam.shownCorrectLetter[index]);

    // The No. box is 1-based, so "12" gives q = 11. A value below 1 fails checkedPosition.
    const std::size_t q = checkedPosition(lenientNumber(boxes.number) - 1);
    const std::string& given = state.result.answerGiven[q];
    display.yourAnswer = given.empty() ? std::string("You did not answer this question.")
                                       : "Your answer was: (" + given + ")";
    display.correctAnswer = "The correct answer is: (" + state.result.correctLetter[q] + ")";
    return display;
}

GraphicsList FillQuestionGraphics(ProgramState& state, const DataRoot& root,
                                  std::string_view bankNumberText) {
    return fillGraphics(root, reviewedBank(state), bankNumberText, "FigArray.txt", state.figures,
                        FigureList::Question, "Question Graphics");
}

GraphicsList FillAnswerGraphics(ProgramState& state, const DataRoot& root,
                                std::string_view bankNumberText) {
    return fillGraphics(root, reviewedBank(state), bankNumberText, "AnsFigArray.txt", state.figures,
                        FigureList::Answers, "Answer Graphics");
}

} // namespace atpl
