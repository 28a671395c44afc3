// The references window outlives the test it reviewed: "End" closes the exam
// and result windows with the exam's small dialogs, while the references
// window stays open with what it showed until its own "Close", and the next
// test's result window reviews into it.
#include "support/app_session.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace atpl {
namespace {

using test::child;
using test::click;
using test::flushDeletes;
using test::shownWindow;

class ReferencesSession : public ::testing::Test, public test::AppSession {
protected:
    /// Picks Clouds, starts and finishes at once through "Get Result".
    QWidget* finishClouds() {
        pick("Clouds");
        QWidget* form1 = shownWindow("Form1");
        EXPECT_NE(form1, nullptr);
        click(child(form1, "Label16")); // Start
        click(child(form1, "Label17")); // Finish
        click(child(shownWindow("Dialog1"), "OKButton"));
        return shownWindow("Form2");
    }

    static QString reviewedQuestion(const QWidget* form3) {
        return child<QPlainTextEdit>(form3, "RichTextBox3")->toPlainText();
    }
};

TEST_F(ReferencesSession, StaysOpenAfterEndUntilItsOwnClose) {
    QWidget* form2 = finishClouds();
    ASSERT_NE(form2, nullptr);
    click(child(form2, "Text1(0)"), QPoint(4, 4));
    QWidget* form3 = shownWindow("Form3");
    ASSERT_NE(form3, nullptr);
    const QString first = QStringLiteral("Question %1").arg(state->preparedTest.questionNumber[0]);
    EXPECT_EQ(reviewedQuestion(form3), first);
    const QString yourAnswer = child<QLineEdit>(form3, "Text1")->text();

    // Finish again while time remains, so the confirmation is up at "End".
    click(child(shownWindow("Form1"), "Label17"));
    ASSERT_NE(shownWindow("Dialog1"), nullptr);

    click(child(form2, "Command2")); // End
    flushDeletes();
    EXPECT_EQ(shownWindow("Form1"), nullptr);
    EXPECT_EQ(shownWindow("Form2"), nullptr);
    EXPECT_EQ(shownWindow("Dialog1"), nullptr); // went with the exam window
    ASSERT_NE(shownWindow("Dialog"), nullptr);
    // Still open, with what it showed, although the test's records are cleared.
    EXPECT_EQ(shownWindow("Form3"), form3);
    EXPECT_EQ(controller->references(), form3);
    EXPECT_EQ(reviewedQuestion(form3), first);
    EXPECT_EQ(child<QLineEdit>(form3, "Text1")->text(), yourAnswer);
    // Its figure lists show what it listed, whatever the shared lists hold
    // since (the next exam fills them with its own question's figures).
    state->figures.questionFigures[0] = "Gone";
    test::choose(child<QComboBox>(form3, "Combo1"), 0);
    EXPECT_NE(shownWindow("Form4"), nullptr);
    EXPECT_EQ(state->figures.questionFigures[0], "Chart");
    EXPECT_TRUE(fakes.messages.shown.empty());

    // The next test's result window reviews into the same window.
    form2 = finishClouds();
    ASSERT_NE(form2, nullptr);
    click(child(form2, "Text1(1)"), QPoint(4, 4));
    EXPECT_EQ(shownWindow("Form3"), form3);
    EXPECT_EQ(reviewedQuestion(form3),
              QStringLiteral("Question %1").arg(state->preparedTest.questionNumber[1]));

    click(child(form3, "Command1")); // Close
    flushDeletes();
    EXPECT_EQ(shownWindow("Form3"), nullptr);
    EXPECT_EQ(controller->references(), nullptr);
    // A review after "Close" opens a new window.
    click(child(form2, "Text1(0)"), QPoint(4, 4));
    EXPECT_NE(shownWindow("Form3"), nullptr);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_EQ(fakes.programEnd.calls, 0);
}

TEST_F(ReferencesSession, EndWithoutAReviewLeavesNoReferencesWindow) {
    QWidget* form2 = finishClouds();
    ASSERT_NE(form2, nullptr);
    click(child(form2, "Command2")); // End
    flushDeletes();
    EXPECT_EQ(shownWindow("Form3"), nullptr);
    EXPECT_EQ(controller->references(), nullptr);
    EXPECT_NE(shownWindow("Dialog"), nullptr);
}

} // namespace
} // namespace atpl
