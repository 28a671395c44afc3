// A running exam survives what a desktop does to it: tool windows closed by
// their title bar, windows minimised, figures that cannot be shown, and the
// clock running out while a confirmation or a message box is open.
#include "content/ui/figure_window.h"
#include "exam/ui/exam_dialogs.h"
#include "exam/ui/exam_window.h"
#include "support/jpeg.h"
#include "support/recording_flow.h"
#include "support/temp_tree.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace atpl {
namespace {

// The wiring the program gives the exam window: figures really shown, tool
// windows really raised; marking only counted.
class DesktopFlow : public test::RecordingFlow {
public:
    void bringToolWindowsToFront() override {
        test::RecordingFlow::bringToolWindowsToFront();
        figures->bringToFront();
        if (form != nullptr) {
            form->bringDialog1ToFront();
        }
    }
    void bringFigureWindowToFront() override { figures->bringToFront(); }
    void showFigure(std::int16_t listKind, int index) override {
        test::RecordingFlow::showFigure(listKind, index);
        figures->showFigure(listKind, index);
    }

    ui::FigureDisplay* figures = nullptr;
    ui::Form1* form = nullptr;
};

// Messages that, while "open", let the event loop run what the test puts in
// whileOpen, as a modal box does with the exam's timers.
class ModalMessages final : public Messages {
public:
    void show(std::string_view text) override {
        shown.emplace_back(text);
        if (whileOpen && depth == 0) {
            ++depth;
            whileOpen();
            --depth;
        }
    }
    std::vector<std::string> shown;
    std::function<void()> whileOpen;
    int depth = 0;
};

class Desktop : public ::testing::Test {
protected:
    Desktop() {
        // Three four-point questions (24 minutes); question 1 lists a good
        // figure, a missing one and a broken one.
        for (int n = 1; n <= 3; ++n) {
            bank::Question q;
            q.points = "4";
            q.text = "Question " + std::to_string(n);
            tree.writer().writeQuestion("Met", n, q);
            const auto p = static_cast<std::size_t>(n - 1);
            fx.state.preparedTest.level[p] = q.level;
            fx.state.preparedTest.points[p] = q.points;
            fx.state.preparedTest.bank[p] = "Met";
            fx.state.preparedTest.questionNumber[p] = static_cast<std::int16_t>(n);
        }
        bank::Reference reference;
        reference.figures = {"Chart", "Gone", "Broken"};
        tree.writer().writeReference("Met", 1, reference);
        tree.writer().writeFigure("Chart", test::makeJpeg(64, 48));
        tree.writer().writeFigure("Broken", "not a picture at all");

        fx.fakes.random.script(std::vector<float>(50, 0.0f));
        form = std::make_unique<ui::Form1>(context, QStringLiteral("Test"));
        flow.figures = &figures;
        flow.form = form.get();
        form->show();
    }

    QLabel* label(int n) const {
        return form->findChild<QLabel*>(QStringLiteral("Label%1").arg(n));
    }
    QPushButton* command(int n) const {
        return form->findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
    }
    void click(QWidget* w) const { QTest::mouseClick(w, Qt::LeftButton); }
    void chooseFigure(int index) const {
        auto* combo = form->findChild<QComboBox*>(QStringLiteral("Combo1"));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The exam still answers: a click on an answer button changes the recorded
    // answer, and the clock counts on.
    void expectExamRuns(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(form->timer1()->isActive());
        const auto& given =
            fx.state.exam.answerGiven[static_cast<std::size_t>(fx.state.exam.current)];
        const std::string answered = given;
        click(command(2));
        EXPECT_NE(given, answered);
        const double before = fx.state.exam.elapsedMinutes;
        form->Timer1_Timer();
        EXPECT_GT(fx.state.exam.elapsedMinutes, before);
    }

    test::TempTree tree;
    test::WindowFixture fx{tree.root()};
    ModalMessages messages;
    Services services{messages, fx.fakes.programEnd, fx.fakes.busy, fx.fakes.random,
                      fx.fakes.dataRoot};
    DesktopFlow flow;
    ui::UiContext context{fx.state, services, flow};
    ui::FigureDisplay figures{context};
    std::unique_ptr<ui::Form1> form;
};

TEST_F(Desktop, ClosingAnyToolWindowLeavesTheExamRunning) {
    click(label(16));
    chooseFigure(0);
    ASSERT_NE(figures.window(), nullptr);
    ASSERT_TRUE(figures.window()->isVisible());
    figures.window()->close();
    expectExamRuns("after closing the figure window");
    chooseFigure(0);
    EXPECT_TRUE(figures.window()->isVisible()) << "the figure opens again";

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

    while (form->dialog4() == nullptr) {
        form->Timer1_Timer();
    }
    form->dialog4()->close();
    expectExamRuns("after closing Dialog4");

    click(label(17));
    form->dialog1()->okButton()->click();
    EXPECT_EQ(flow.markExamCalls, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Desktop, MinimisedWindowsKeepTheClockAndComeBackAsTheyWere) {
    click(label(16));
    click(command(1));
    form->showMinimized();
    for (int n = 0; n < 8; ++n) {
        form->Timer1_Timer();
    }
    EXPECT_EQ(fx.state.exam.elapsedMinutes, 1.0);
    form->showNormal();
    EXPECT_EQ(fx.state.exam.answerGiven[0], "a");
    expectExamRuns("after minimising the exam");

    chooseFigure(0);
    figures.window()->showMinimized();
    chooseFigure(0); // the figure comes back in its normal state
    EXPECT_FALSE(figures.window()->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(figures.window()->isVisible());
    expectExamRuns("after minimising the figure");
}

TEST_F(Desktop, AFigureThatCannotBeShownIsReportedAndTheExamGoesOn) {
    click(label(16));
    chooseFigure(0);
    const QSize shownSize = figures.window()->size();
    const std::string stored = fx.fakes.dataRoot.readFile("C:\\VAD\\FigFiles\\Broken.jpg");
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        messages.shown.clear();
        chooseFigure(index);
        EXPECT_EQ(messages.shown, std::vector<std::string>{ui::kFigureCannotBeShown});
        EXPECT_EQ(figures.window()->size(), shownSize) << "the last good figure stays";
        expectExamRuns("after a figure failed");
    }
    EXPECT_EQ(fx.fakes.dataRoot.readFile("C:\\VAD\\FigFiles\\Broken.jpg"), stored);
    EXPECT_FALSE(fx.fakes.dataRoot.locate("C:\\VAD\\FigFiles\\Gone.jpg").has_value());
}

TEST_F(Desktop, TimeRunsOutWhileDialog1IsOpenAndGetResultStillMarks) {
    click(label(16));
    click(label(17));
    ASSERT_TRUE(form->dialog1()->isVisible());
    while (fx.state.exam.timeUp == 0) {
        form->Timer1_Timer();
    }
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{
                  "Your alotted time is ended, please press 'Finish' to see your result"});
    EXPECT_FALSE(command(1)->isEnabled());
    EXPECT_TRUE(form->dialog1()->isVisible());
    form->dialog1()->okButton()->click();
    EXPECT_EQ(flow.markExamCalls, 1);
    EXPECT_FALSE(form->timer1()->isActive());
}

TEST_F(Desktop, TimeRunsOutWhileAMessageBoxIsOpen) {
    click(label(16));
    // A key brings up the keyboard message; while it is open the clock runs
    // out, its own message appears over it, and more ticks arrive.
    messages.whileOpen = [this] {
        while (fx.state.exam.timeUp == 0) {
            form->Timer1_Timer();
        }
        form->Timer1_Timer();
    };
    QTest::keyClick(form.get(), Qt::Key_A);
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0], "The keyboard is currently disabled.");
    EXPECT_EQ(messages.shown[1],
              "Your alotted time is ended, please press 'Finish' to see your result");
    EXPECT_FALSE(command(1)->isEnabled());
    EXPECT_TRUE(label(17)->isEnabled());

    messages.whileOpen = nullptr;
    click(label(17)); // time up, no tags: marks at once
    EXPECT_EQ(flow.markExamCalls, 1);
    EXPECT_FALSE(form->timer1()->isActive());
}

} // namespace
} // namespace atpl
