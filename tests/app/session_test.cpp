// Whole sessions through the program's real wiring: pick a test, take the
// exam with the mouse and its figures, finish, see the result, review a
// question with its figures, print, and start a new test.
#include "review/printout.h"
#include "support/app_session.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atpl {
namespace {

using test::child;
using test::click;
using test::shownWindow;

class Session : public ::testing::Test, public test::AppSession {};

/// The texts of a printout in the order they are printed.
std::vector<std::string> printedLines(const std::vector<PrintOperation>& printout) {
    std::vector<std::string> lines;
    for (const PrintedText& text : printedTexts(printout)) {
        lines.push_back(text.text);
    }
    return lines;
}

/// The first page's title, summary line and column headings.
std::vector<std::string> heading(const std::string& summary) {
    return {"Result Statistics", summary, "No.", "Description", "Topic", "Reason", "Q\\Bank"};
}

TEST_F(Session, PickExamFinishReviewPrintAndNewTest) {
    ASSERT_NE(shownWindow("Form5"), nullptr);

    pick("Broken");
    EXPECT_EQ(fakes.messages.shown,
              (std::vector<std::string>{"A Test-set has not been prepared for this test!"}));
    ASSERT_NE(shownWindow("Dialog"), nullptr);
    EXPECT_EQ(shownWindow("Form1"), nullptr);
    fakes.messages.shown.clear();

    pick("Clouds");
    QWidget* form1 = shownWindow("Form1");
    ASSERT_NE(form1, nullptr);
    EXPECT_EQ(shownWindow("Dialog"), nullptr);
    EXPECT_EQ(child<QLineEdit>(form1, "Text2")->text(), "Clouds");
    EXPECT_EQ(child<QLabel>(form1, "Label5")->text(), "30");

    click(child(form1, "Label16")); // Start
    // The first question's figure, shown by the program's figure window.
    auto* figures = child<QComboBox>(form1, "Combo1");
    ASSERT_EQ(figures->count(), 3);
    test::choose(figures, 0);
    QWidget* form4 = shownWindow("Form4");
    ASSERT_NE(form4, nullptr);
    EXPECT_EQ(controller->figures().window(), form4);
    // Answer every question with the button beside the box that shows the
    // answer the tree holds to be right.
    QString firstAnswer;
    for (int p = 0; p < 15; ++p) {
        QPushButton* right = test::rightAnswerButton(form1);
        ASSERT_NE(right, nullptr);
        if (p == 0) {
            firstAnswer = right->text().left(1); // "b)"
        }
        click(right);
        click(child(form1, "Label21")); // Next
    }
    click(child(form1, "Label17")); // Finish
    QWidget* dialog1 = shownWindow("Dialog1");
    ASSERT_NE(dialog1, nullptr);
    click(child(dialog1, "OKButton")); // Get Result

    QWidget* form2 = shownWindow("Form2");
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(child<QLabel>(form2, "Label9")->text(), "15");
    EXPECT_EQ(child<QLabel>(form2, "Label12")->text(), "100");
    EXPECT_EQ(child<QLabel>(form2, "Label13")->text(), "Passed");
    EXPECT_EQ(child<QLineEdit>(form2, "Text1(0)")->text().left(6), "Clouds");

    // Review the first row: its question, answers and figures.
    click(child(form2, "Text1(0)"), QPoint(4, 4));
    QWidget* form3 = shownWindow("Form3");
    ASSERT_NE(form3, nullptr);
    const std::string first = "Question " + std::to_string(state->preparedTest.questionNumber[0]);
    EXPECT_EQ(child<QPlainTextEdit>(form3, "RichTextBox3")->toPlainText().toStdString(), first);
    EXPECT_EQ(child<QLineEdit>(form3, "Text1")->text(),
              QStringLiteral("Your answer was: (%1)").arg(firstAnswer));
    form4->hide();
    test::choose(child<QComboBox>(form3, "Combo2"), 0); // the answer's figure
    EXPECT_TRUE(form4->isVisible());
    test::choose(child<QComboBox>(form3, "Combo1"), 1); // its file is gone
    EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{ui::kFigureCannotBeShown});
    fakes.messages.shown.clear();
    click(child(form3, "Command1")); // Close

    // Print: every answer correct, so the headings alone.
    click(child(form2, "Command1"));
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(printedLines(printer.printed[0]),
              heading("Clouds  Test Percentage =  100 %    Passed"));

    click(child(form2, "Command2")); // End
    test::flushDeletes();
    EXPECT_EQ(shownWindow("Form1"), nullptr);
    EXPECT_EQ(shownWindow("Form2"), nullptr);
    QWidget* fresh = shownWindow("Dialog");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(child<QListWidget>(fresh, "List1")->count(), 0);
    EXPECT_EQ(state->result.marks, 0);

    // A second test shows and prints only its own result.
    pick("Clouds");
    form1 = shownWindow("Form1");
    ASSERT_NE(form1, nullptr);
    click(child(form1, "Label16"));
    click(child(form1, "Label17"));
    click(child(shownWindow("Dialog1"), "OKButton"));
    form2 = shownWindow("Form2");
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(child<QLabel>(form2, "Label9")->text(), "0");
    EXPECT_EQ(child<QLabel>(form2, "Label13")->text(), "Failed");
    EXPECT_EQ(child<QLineEdit>(form2, "Text3(27)")->text(), "No Attempt");
    click(child(form2, "Command1"));
    ASSERT_EQ(printer.printed.size(), 2u);
    // A row for every question: position, area, bank, reason, question number.
    std::vector<std::string> expected = heading("Clouds  Test Percentage =  0 %    Failed");
    for (int p = 0; p < 15; ++p) {
        const std::string n = std::to_string(state->preparedTest.questionNumber[p]);
        expected.insert(expected.end(),
                        {" " + std::to_string(p + 1), "Clouds " + n, "Met", "No Attempt", " " + n});
    }
    EXPECT_EQ(printedLines(printer.printed[1]), expected);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_EQ(fakes.programEnd.calls, 0);
}

TEST_F(Session, CancelInTheExamEndsTheProgram) {
    pick("Clouds");
    QWidget* form1 = shownWindow("Form1");
    ASSERT_NE(form1, nullptr);
    click(child(form1, "Command5"));
    EXPECT_EQ(fakes.programEnd.calls, 1);
}

TEST_F(Session, ClosingTheSelectionWindowEndsTheProgram) {
    shownWindow("Dialog")->close();
    EXPECT_EQ(fakes.programEnd.calls, 1);
}

TEST_F(Session, ClosingTheExamWindowEndsTheProgram) {
    pick("Clouds");
    QWidget* form1 = shownWindow("Form1");
    ASSERT_NE(form1, nullptr);
    form1->close();
    EXPECT_EQ(fakes.programEnd.calls, 1);
}

} // namespace
} // namespace atpl
