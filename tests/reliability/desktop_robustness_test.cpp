// A running exam survives what a desktop does to it: tool windows closed by
// their title bar, windows minimised, figures that cannot be shown, and the
// clock running out while a confirmation or a message box is open. Driven
// through the program's own wiring, so the figures are really shown, the tool
// windows really raised and the exam really marked.
#include "exam/ui/exam_dialogs.h"
#include "support/app_session.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace atpl {
namespace {

using test::click;

constexpr const char* kTimeUp =
    "Your alotted time is ended, please press 'Finish' to see your result";

class Desktop : public ::testing::Test, public test::AppSession {
protected:
    // The exam of "Clouds": 15 one-point questions (30 minutes); every
    // question lists a good figure, a missing one and a broken one.
    Desktop() {
        pick("Clouds");
        form = controller->form1();
    }

    QLabel* label(int n) const {
        return test::child<QLabel>(form, QStringLiteral("Label%1").arg(n));
    }
    QPushButton* command(int n) const {
        return test::child<QPushButton>(form, QStringLiteral("Command%1").arg(n));
    }
    void chooseFigure(int index) const {
        test::choose(test::child<QComboBox>(form, "Combo1"), index);
    }
    ui::Form4* figureWindow() { return controller->figures().window(); }
    // Ticks the exam's clock until condition holds; whether it came to hold.
    bool tickUntil(const std::function<bool()>& condition) const {
        return test::repeatUntil([this] { form->Timer1_Timer(); }, condition);
    }
    bool marked() const { return test::shownWindow("Form2") != nullptr; }

    // The exam still answers: a click on an answer button changes the recorded
    // answer, and the clock counts on.
    void expectExamRuns(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(form->timer1()->isActive());
        const auto& given = state->exam.answerGiven[static_cast<std::size_t>(state->exam.current)];
        const std::string answered = given;
        click(command(2));
        EXPECT_NE(given, answered);
        const double before = state->exam.elapsedMinutes;
        form->Timer1_Timer();
        EXPECT_GT(state->exam.elapsedMinutes, before);
    }

    ui::Form1* form = nullptr;
};

TEST_F(Desktop, ClosingAnyToolWindowLeavesTheExamRunning) {
    ASSERT_NE(form, nullptr);
    click(label(16));
    chooseFigure(0);
    ASSERT_NE(figureWindow(), nullptr);
    ASSERT_TRUE(figureWindow()->isVisible());
    figureWindow()->close();
    expectExamRuns("after closing the figure window");
    chooseFigure(0);
    EXPECT_TRUE(figureWindow()->isVisible()) << "the figure opens again";

    click(label(17)); // Finish: Dialog1
    ASSERT_NE(form->dialog1(), nullptr);
    form->dialog1()->close();
    expectExamRuns("after closing Dialog1");
    click(label(17));
    EXPECT_TRUE(form->dialog1()->isVisible()) << "Finish asks again";
    form->dialog1()->cancelButton()->click();

    click(label(22)); // tag, then Finish: Dialog2
    click(label(17));
    ASSERT_NE(form->dialog2(), nullptr);
    ASSERT_TRUE(form->dialog2()->isVisible());
    form->dialog2()->close();
    expectExamRuns("after closing Dialog2");
    click(label(22)); // untag

    ASSERT_TRUE(tickUntil([this] { return form->dialog4() != nullptr; }));
    form->dialog4()->close();
    expectExamRuns("after closing Dialog4");

    click(label(17));
    form->dialog1()->okButton()->click();
    EXPECT_TRUE(marked());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(Desktop, MinimisedWindowsKeepTheClockAndComeBackAsTheyWere) {
    ASSERT_NE(form, nullptr);
    click(label(16));
    click(command(1));
    form->showMinimized();
    for (int n = 0; n < 8; ++n) {
        form->Timer1_Timer();
    }
    EXPECT_EQ(state->exam.elapsedMinutes, 1.0);
    form->showNormal();
    EXPECT_EQ(state->exam.answerGiven[0], "a");
    expectExamRuns("after minimising the exam");

    chooseFigure(0);
    figureWindow()->showMinimized();
    chooseFigure(0); // the figure comes back in its normal state
    EXPECT_FALSE(figureWindow()->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(figureWindow()->isVisible());
    expectExamRuns("after minimising the figure");
}

TEST_F(Desktop, AFigureThatCannotBeShownIsReportedAndTheExamGoesOn) {
    ASSERT_NE(form, nullptr);
    click(label(16));
    chooseFigure(0);
    const QSize shownSize = figureWindow()->size();
    const std::string stored = fakes.dataRoot.readFile("C:\\VAD\\FigFiles\\Broken.jpg");
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        fakes.messages.shown.clear();
        chooseFigure(index);
        EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{ui::kFigureCannotBeShown});
        EXPECT_EQ(figureWindow()->size(), shownSize) << "the last good figure stays";
        expectExamRuns("after a figure failed");
    }
    EXPECT_EQ(fakes.dataRoot.readFile("C:\\VAD\\FigFiles\\Broken.jpg"), stored);
    EXPECT_FALSE(fakes.dataRoot.locate("C:\\VAD\\FigFiles\\Gone.jpg").has_value());
}

TEST_F(Desktop, TimeRunsOutWhileDialog1IsOpenAndGetResultStillMarks) {
    ASSERT_NE(form, nullptr);
    click(label(16));
    click(label(17));
    ASSERT_TRUE(form->dialog1()->isVisible());
    ASSERT_TRUE(tickUntil([this] { return state->exam.timeUp != 0; }));
    EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{kTimeUp});
    EXPECT_FALSE(command(1)->isEnabled());
    EXPECT_TRUE(form->dialog1()->isVisible());
    form->dialog1()->okButton()->click();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(form->timer1()->isActive());
}

TEST_F(Desktop, TimeRunsOutWhileAMessageBoxIsOpen) {
    ASSERT_NE(form, nullptr);
    click(label(16));
    // A key brings up the keyboard message; while it is open the clock runs
    // out, its own message appears over it, and more ticks arrive.
    fakes.messages.whileOpen = [this] {
        EXPECT_TRUE(tickUntil([this] { return state->exam.timeUp != 0; }));
        form->Timer1_Timer();
    };
    QTest::keyClick(form, Qt::Key_A);
    ASSERT_GE(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[0], "The keyboard is currently disabled.");
    EXPECT_EQ(fakes.messages.shown[1], kTimeUp);
    EXPECT_FALSE(command(1)->isEnabled());
    EXPECT_TRUE(label(17)->isEnabled());

    fakes.messages.whileOpen = nullptr;
    click(label(17)); // time up, no tags: marks at once
    EXPECT_TRUE(marked());
    EXPECT_FALSE(form->timer1()->isActive());
}

} // namespace
} // namespace atpl
