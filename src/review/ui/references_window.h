// The references window Form3: a reviewed question with its answers where
// the candidate saw them, the candidate's and the correct answer, the
// background information and the question's and answers' figure lists.
#pragma once

#include "common/ui/window_flow.h"
#include "content/figures.h"
#include "review/review.h"

#include <QWidget>

#include <string_view>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace atpl::ui {

class Form3 : public QWidget {
    Q_OBJECT
public:
    /// Form_Load: the answer lines start empty and both figure lists are read
    /// for the reviewed question, whose number in its bank is bankNumberText.
    Form3(UiContext context, std::string_view bankNumberText);

    /// Reads both figure lists again for the question now reviewed.
    void fillGraphics(std::string_view bankNumberText);

    /// Puts a review into the boxes and shows the window.
    void showReview(const ReviewDisplay& review);

    /// False once "Close" has discarded the window.
    [[nodiscard]] bool open() const { return open_; }

private:
    void chooseFigure(FigureList list, int index);
    void Command1_Click();

    UiContext context_;
    QPlainTextEdit* commentsBox_;                  // RichTextBox2
    QPlainTextEdit* questionBox_;                  // RichTextBox3
    std::array<QPlainTextEdit*, 4> answerBoxes_{}; // RichTextBox4..7 (a to d)
    QLineEdit* yourAnswerLine_;                    // Text1
    QLineEdit* correctAnswerLine_;                 // Text2
    QComboBox* questionGraphics_;                  // Combo1
    QComboBox* answerGraphics_;                    // Combo2
    // The names the two lists were filled with: the viewer's lists are shared
    // with the exam window, and this window may outlive its test.
    FigureListNames questionFigures_{};
    FigureListNames answerFigures_{};
    bool open_ = true;
};

} // namespace atpl::ui
