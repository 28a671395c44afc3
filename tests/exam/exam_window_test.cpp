/*
 * Google Test checks of the exam window ui::Form1, run against a WindowFixture whose faked
 * services record messages, program-end calls and flow calls such as bringToFront and markExam.
 * The ExamWindow fixture writes a prepared test into a temporary tree, scripts the random source,
 * then builds and shows the form. Tests click child widgets found by object name, or call the
 * timer slots directly to move the clock without waiting. They then compare recorded messages,
 * ExamState fields, colours and twips geometry. prepare must come before the form is built,
 * because construction reads the prepared test and throws DataError on bad data.
 */
#include "common/errors.h"
#include "common/ui/layout.h"
#include "exam/finishing.h"
#include "exam/ui/exam_dialogs.h"
#include "exam/ui/exam_window.h"
#include "support/prepared_test.h"
#include "support/recording_flow.h"
#include "support/temp_tree.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace atpl {
namespace {

using test::click;
using test::WindowFixture;

// Turns the numeric colours written in the expectation tables into QColor through ui::vbColor, so
// they compare directly with the colours read back from widgets.
QColor colour(std::uint32_t value) {
    return ui::vbColor(value);
}

// Members are declared tree, fx, form, so fx is built from an existing tree root and form is
// destroyed first, before the fixture and files it uses go away.
class ExamWindow : public ::testing::Test {
protected:
    // Writes n questions of bank "Nav" (numbers 1..n) and prepares them as the test.
    void prepare(int n, const std::function<void(int, bank::Question&)>& adjust = {}) {
        // Question i (zero-based) gets texts ending in i+1, correct answer "a" and 2 points;
        // adjust runs last and can override any field. With n = 3 the exam totals 3 × 2 = 6
        // points.
        test::writePreparedTest(tree, fx.state.preparedTest, "Nav", n,
                                [&adjust](int i, bank::Question& q) {
                                    q.text = "Question " + std::to_string(i + 1);
                                    q.answerA = "Alpha " + std::to_string(i + 1);
                                    q.answerB = "Bravo " + std::to_string(i + 1);
                                    q.answerC = "Charlie " + std::to_string(i + 1);
                                    q.answerD = "Delta " + std::to_string(i + 1);
                                    q.correct = "a";
                                    q.points = "2";
                                    // An empty std::function would throw if called, so the default
                                    // argument means no adjustment.
                                    if (adjust) {
                                        adjust(i, q);
                                    }
                                });
    }

    // For tests that need no custom questions; the others call prepare themselves and then the
    // no-argument open.
    ui::Form1& open(int n) {
        prepare(n);
        return open();
    }

    ui::Form1& open() {
        // Every correct answer stays under its own button unless a test says otherwise.
        fx.fakes.random.script(std::vector<float>(200, 0.0f));
        // The name given here comes back as testName, as the Text2 caption and as the name passed
        // to marking.
        form = std::make_unique<ui::Form1>(fx.context, QStringLiteral("Meteorology 1"));
        // The isVisible checks in the tests depend on the window being shown.
        form->show();
        return *form;
    }

    // Looks up a descendant of the form by object name; T defaults to QWidget for geometry-only
    // checks.
    template <typename T = QWidget> T* child(const QString& name) const {
        return test::child<T>(form.get(), name);
    }
    // Index i is the zero-based question position, so box(0) shows "1"; names come from
    // ui::arrayName on the control array Text7.
    QLabel* box(int i) const { return child<QLabel>(ui::arrayName(QStringLiteral("Text7"), i)); }
    // RichTextBox1 holds the question; 2 to 5 hold the answers shown under buttons a to d.
    QPlainTextEdit* rich(int n) const {
        return child<QPlainTextEdit>(QStringLiteral("RichTextBox%1").arg(n));
    }
    QLabel* label(int n) const { return child<QLabel>(QStringLiteral("Label%1").arg(n)); }
    // Command1 to Command4 answer with a to d; Command5 is Cancel.
    QPushButton* command(int n) const {
        return child<QPushButton>(QStringLiteral("Command%1").arg(n));
    }
    // A reference, so tests compare the whole sequence of messages shown so far.
    std::vector<std::string>& messages() { return fx.fakes.messages.shown; }

    test::TempTree tree;
    WindowFixture fx{tree.root()};
    std::unique_ptr<ui::Form1> form;
};

TEST_F(ExamWindow, LoadFillsTheWindowAndWaitsForStart) {
    ui::Form1& f = open(3);
    EXPECT_EQ(f.objectName(), "Form1");
    EXPECT_EQ(f.testName(), "Meteorology 1");
    EXPECT_EQ(child<QLineEdit>("Text2")->text(), "Meteorology 1");
    EXPECT_EQ(child<QPlainTextEdit>("Text1")->toPlainText(),
              "Answer by clicking the button on the right of the answer.");
    EXPECT_EQ(child<QPlainTextEdit>("Text3")->toPlainText(),
              "Start the test by clicking the flashing green start button. ");
    EXPECT_EQ(child<QPlainTextEdit>("Text4")->toPlainText(),
              "Step through the questions by clicking the 'Next' and 'Previous' Question "
              "buttons. Go directly to a question by clicking the question number on the left.");
    EXPECT_EQ(child<QPlainTextEdit>("Text6")->toPlainText(),
              "The 'Tag/Clear' button marks/un-marks a question for later recall.");
    // 3 questions × 2 points.
    EXPECT_EQ(fx.state.exam.totalPoints, 6);
    // Label5 shows the minutes left, at 2 minutes per point: 6 points give 12.
    EXPECT_EQ(label(5)->text(), "12");
    EXPECT_EQ(label(4)->text(), "1");
    EXPECT_EQ(fx.state.content.questionText[2], "Question 3");
    // With the random script all zeros, the correct "a" stays under button a.
    EXPECT_EQ(fx.state.exam.shownCorrectLetter[0], "a");
    EXPECT_GT(fx.state.exam.screenWidth, 0);

    for (int i : {0, 1, 2}) {
        EXPECT_TRUE(box(i)->isEnabled()) << i;
        EXPECT_EQ(box(i)->text(), QString::number(i + 1));
    }
    // Boxes past the question count stay blank and disabled; index 95 is the last box checked.
    for (int i : {3, 74, 75, 95}) {
        EXPECT_FALSE(box(i)->isEnabled()) << i;
        EXPECT_EQ(box(i)->text(), "") << i;
    }
    // Boxes are placed in twips and converted to pixels: box 0 sits at 480, 360 with size 375 ×
    // 285.
    EXPECT_EQ(box(0)->geometry(), QRect(ui::twipsToPixels(480), ui::twipsToPixels(360),
                                        ui::twipsToPixels(375), ui::twipsToPixels(285)));
    // Boxes run 32 to a column, 240 twips apart down and 360 across: index 95 is column 2, row 31,
    // so left 480 + 720 and top 360 + 240 × 31.
    EXPECT_EQ(box(95)->geometry().topLeft(),
              QPoint(ui::twipsToPixels(480 + 720), ui::twipsToPixels(360 + 240 * 31)));
    // Timer2 flashes the Start button before Start; Timer1 is the exam clock and waits for Start.
    EXPECT_EQ(f.findChild<QTimer*>("Timer2")->interval(), 300);
    EXPECT_TRUE(f.timer2()->isActive());
    EXPECT_FALSE(f.findChild<QTimer*>("Timer1")->isActive());
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->maximum(), 100);
    for (const char* name : {"Label1", "Label22", "Picture9", "Line11", "Command7", "Combo1",
                             "RichTextBox5", "Picture8", "Label15"}) {
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }

    // Before Start every exam control asks for it; Finish has its own message.
    click(command(1));
    click(label(21));
    click(box(1));
    click(label(22));
    click(label(17));
    // Each of the five clicks shows one message and brings the tool windows to the front once,
    // hence five bringToFront calls.
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "Please click 'Start' to proceed.", "Please click 'Start' to proceed.",
                  "Please click 'Start' to proceed.", "Please click 'Start' to proceed.",
                  " Click Start and answer questions before clicking Finish."}));
    // None of the refused clicks changed an answer, a tag or the question text.
    EXPECT_EQ(fx.state.exam.answerGiven[0], "");
    EXPECT_EQ(fx.state.exam.tagState[1], 0);
    EXPECT_EQ(fx.flow.bringToFrontCalls, 5);
    EXPECT_EQ(rich(1)->toPlainText(), "");
}

TEST_F(ExamWindow, ControlsSitWhereTheyWereDesigned) {
    open(1);
    struct Case {
        const char* control;
        int left, top, width, height;
    };
    // Left, top, width and height in twips; Text7(34) is column 1, row 2 of the question boxes.
    const Case cases[] = {
        {"Text2", 1920, 480, 9855, 480},     {"Label3", 2040, 960, 2175, 375},
        {"Label4", 4200, 960, 1455, 375},    {"Label7", 5640, 960, 5295, 375},
        {"Label8", 11160, 960, 615, 375},    {"RichTextBox1", 1920, 1200, 9855, 1695},
        {"Label10", 1920, 3240, 7215, 375},  {"RichTextBox5", 1920, 6480, 6615, 975},
        {"Command4", 8520, 6480, 615, 975},  {"Label1", 9360, 3240, 2415, 375},
        {"Text1", 9360, 3600, 2415, 495},    {"Text4", 9360, 4080, 2415, 975},
        {"Text5", 9360, 5040, 2415, 495},    {"Text6", 9360, 5520, 2415, 495},
        {"Text3", 9360, 6000, 2415, 495},    {"Combo1", 9360, 6840, 2415, 390},
        {"Label16", 9360, 7440, 1095, 495},  {"Label18", 9360, 7800, 1095, 255},
        {"Label17", 10440, 7440, 1335, 375}, {"Label19", 10440, 7800, 1095, 255},
        {"Picture9", 11520, 7800, 255, 255}, {"Label20", 1920, 7680, 3015, 375},
        {"Label21", 4920, 7680, 2895, 375},  {"Label22", 7800, 7680, 1335, 375},
        {"Command7", 2040, 8400, 2775, 495}, {"ProgressBar1", 120, 8280, 9135, 195},
        {"Label5", 9360, 8280, 615, 255},    {"Label2", 9960, 8280, 1935, 255},
        {"Command5", 120, 8880, 735, 255},   {"Text7(34)", 840, 360 + 240 * 2, 375, 285},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(child(QString::fromLatin1(c.control))->geometry(),
                  QRect(ui::twipsToPixels(c.left), ui::twipsToPixels(c.top),
                        ui::twipsToPixels(c.width), ui::twipsToPixels(c.height)));
    }
    for (const char* tutorial : {"Text1", "Text3", "Text4", "Text5", "Text6"}) {
        // QFontInfo reports the font actually resolved, so the check fails if the family is not
        // available.
        EXPECT_EQ(QFontInfo(child(QString::fromLatin1(tutorial))->font()).family(), "EB Garamond");
    }
    EXPECT_EQ(QFontInfo(label(10)->font()).family(), "Liberation Sans");

    struct Look {
        int label;
        std::uint32_t fore;
        std::uint32_t back;
    };
    // Per label: foreground and background colour values, passed through colour().
    const Look looks[] = {{1, 0xFFFFFF, 0xFF0000},  {20, 0xFFFFFF, 0xFF0000},
                          {21, 0xFFFFFF, 0xFF0000}, {22, 0x000000, 0x0080FF},
                          {16, 0x000000, 0x00C000}, {17, 0xFFFFFF, 0x0000C0},
                          {19, 0x000000, 0x0000C0}};
    for (const Look& l : looks) {
        SCOPED_TRACE(l.label);
        EXPECT_EQ(ui::backColor(label(l.label)), colour(l.back));
        // Label19's foreground is left out of the check.
        if (l.label != 19) {
            EXPECT_EQ(ui::foreColor(label(l.label)), colour(l.fore));
        }
    }
}

TEST_F(ExamWindow, AMissingBankFileFailsTheLoad) {
    prepare(2);
    // A non-numeric points value is enough to make construction throw DataError.
    fx.state.preparedTest.points[1] = "two";
    EXPECT_THROW(ui::Form1 f(fx.context, QStringLiteral("Test")), DataError);
    // Restored, so the second throw comes only from the missing answer-c file of question 1.
    fx.state.preparedTest.points[1] = "2";
    std::filesystem::remove(tree.root() / "QuestionSet" / "Nav" / "Ansc" / "Answerc1.txt");
    EXPECT_THROW(ui::Form1 f(fx.context, QStringLiteral("Test")), DataError);
}

TEST_F(ExamWindow, StartShowsQuestionOneAndStopsFlashing) {
    ui::Form1& f = open(2);
    // Each Timer2 call toggles the Start labels between the bright and dark green, so two calls
    // return to 0x00C000.
    f.Timer2_Timer();
    EXPECT_EQ(ui::backColor(label(16)), colour(0x00FF00));
    EXPECT_EQ(ui::backColor(label(18)), colour(0x00FF00));
    f.Timer2_Timer();
    EXPECT_EQ(ui::backColor(label(16)), colour(0x00C000));

    // Label18 starts the exam as Label16 does.
    click(label(18));
    EXPECT_EQ(rich(1)->toPlainText(), "Question 1");
    EXPECT_EQ(rich(2)->toPlainText(), "Alpha 1");
    EXPECT_EQ(rich(5)->toPlainText(), "Delta 1");
    EXPECT_EQ(label(4)->text(), "1");
    EXPECT_EQ(ui::backColor(box(0)), colour(0xFFFF00));
    EXPECT_TRUE(f.timer1()->isActive());
    // 7500 ms per tick, so eight ticks make one minute of exam time.
    EXPECT_EQ(f.timer1()->interval(), 7500);
    // 2 questions × 2 points × 2 minutes = 8.
    EXPECT_EQ(label(5)->text(), "8");
    // Once started, Timer2 ticks no longer change the Start colour.
    f.Timer2_Timer();
    f.Timer2_Timer();
    EXPECT_EQ(ui::backColor(label(16)), colour(0x00C000));

    click(label(16));
    EXPECT_EQ(messages(), std::vector<std::string>{"The exam has already started "});
}

TEST_F(ExamWindow, AnsweringColoursTheChosenBoxAndWithdrawing) {
    prepare(3, [](int i, bank::Question& q) {
        if (i == 2) {
            q.text = "Line one\r\nLine two \x80";
            q.correct = "b";
        }
    });
    fx.fakes.random.script({0.0f, 0.0f, 0.9f}); // question 3 shows its correct answer under d
    ui::Form1& f = open();
    click(label(16));
    // Clicking a number box jumps straight to that question.
    click(box(2));
    EXPECT_EQ(rich(1)->toPlainText(), QString::fromUtf8("Line one\nLine two \u20ac"));
    EXPECT_EQ(rich(3)->toPlainText(), "Delta 3");
    // The scripted 0.9 for question 3 puts its correct answer b under button d and d's text under
    // b.
    EXPECT_EQ(rich(5)->toPlainText(), "Bravo 3");
    EXPECT_EQ(label(4)->text(), "3");

    // Button b marks its answer box green with red text and paints the question's number box
    // green; the other answers keep white.
    click(command(2));
    EXPECT_EQ(fx.state.exam.answerGiven[2], "b");
    EXPECT_EQ(ui::backColor(rich(3)), colour(0x00FF00));
    EXPECT_EQ(ui::foreColor(rich(3)), colour(0xFF0000));
    EXPECT_EQ(ui::backColor(rich(2)), colour(0xFFFFFF));
    // Unchosen answers get back the colour ui::vbColor resolves for 0x80000012 on that widget.
    EXPECT_EQ(ui::foreColor(rich(2)), ui::vbColor(0x80000012, rich(2)));
    EXPECT_EQ(ui::backColor(box(2)), colour(0x00FF00));

    // With an answer recorded, any answer button clears it first; the next click records a new
    // answer.
    click(command(4)); // any button withdraws
    EXPECT_EQ(fx.state.exam.answerGiven[2], "");
    EXPECT_EQ(ui::backColor(rich(3)), colour(0xFFFFFF));
    EXPECT_EQ(ui::backColor(box(2)), ui::vbColor(0x80000005, box(2)));
    click(command(4));
    EXPECT_EQ(fx.state.exam.answerGiven[2], "d");
    EXPECT_EQ(ui::backColor(rich(5)), colour(0x00FF00));
    EXPECT_TRUE(messages().empty());
    (void)f;
}

TEST_F(ExamWindow, NavigationColoursLeftAndCurrentBoxes) {
    open(3);
    click(label(16));
    // Previous at question 1 leaves current at 0.
    click(label(20)); // Previous at question 1 changes nothing
    EXPECT_EQ(fx.state.exam.current, 0);
    // Answers question 1 with a, then moves on.
    click(command(1));
    click(label(21));
    EXPECT_EQ(label(4)->text(), "2");
    // Left answered questions show green, the current one yellow.
    EXPECT_EQ(ui::backColor(box(0)), colour(0x00FF00));
    EXPECT_EQ(ui::backColor(box(1)), colour(0xFFFF00));
    EXPECT_EQ(ui::backColor(rich(2)), colour(0xFFFFFF)); // question 2 is not answered
    click(label(21));
    click(label(21)); // Next at the last question changes nothing
    EXPECT_EQ(fx.state.exam.current, 2);
    // An unanswered question left behind gets the default colour back.
    EXPECT_EQ(ui::backColor(box(1)), ui::vbColor(0x80000005, box(1)));
    click(box(0));
    EXPECT_EQ(label(4)->text(), "1");
    EXPECT_EQ(ui::backColor(box(0)), colour(0xFFFF00));
    EXPECT_EQ(ui::backColor(box(2)), ui::vbColor(0x80000005, box(2)));
    // Returning to question 1 shows its recorded answer a highlighted again.
    EXPECT_EQ(ui::backColor(rich(2)), colour(0x00FF00)); // question 1 answered a
    click(label(20));
    EXPECT_EQ(fx.state.exam.current, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExamWindow, TaggingShowsAStarredBoldDarkRedNumber) {
    open(3);
    click(label(16));
    click(box(2));
    click(label(22));
    // A tag prefixes the number with a star, makes it bold and dark red.
    EXPECT_EQ(box(2)->text(), "*3");
    EXPECT_TRUE(box(2)->font().bold());
    EXPECT_EQ(ui::foreColor(box(2)), colour(0x0000C0));
    EXPECT_EQ(fx.state.exam.answerGiven[2], ""); // tagging leaves the answer alone
    // A second Tag click clears it.
    click(label(22));
    EXPECT_EQ(box(2)->text(), "3");
    EXPECT_FALSE(box(2)->font().bold());
    EXPECT_EQ(ui::foreColor(box(2)), colour(0));

    click(label(22));
    // Answering a tagged question clears the star and the bold in the same click.
    click(command(3)); // answering removes the tag
    EXPECT_EQ(box(2)->text(), "3");
    EXPECT_FALSE(box(2)->font().bold());
    EXPECT_EQ(fx.state.exam.tagState[2], 8);
}

TEST_F(ExamWindow, ThreeAnswerQuestionsUseTheTallLayout) {
    // Question 2 has an empty answer d, which switches it to the three-answer layout.
    prepare(2, [](int i, bank::Question& q) {
        if (i == 1) {
            q.answerD = "";
        }
    });
    ui::Form1& f = open();
    click(label(16));
    EXPECT_TRUE(rich(5)->isVisible());
    EXPECT_EQ(rich(2)->height(), ui::twipsToPixels(975));
    click(label(21));
    // In that layout answer d and its button are hidden, and button c stays usable.
    EXPECT_FALSE(rich(5)->isVisible());
    EXPECT_FALSE(command(4)->isVisible());
    EXPECT_TRUE(command(3)->isEnabled());
    // The remaining answers grow from 975 to 1335 twips high and shift down, with their buttons
    // resized to match.
    EXPECT_EQ(rich(2)->geometry(), QRect(ui::twipsToPixels(1920), ui::twipsToPixels(3600),
                                         ui::twipsToPixels(6615), ui::twipsToPixels(1335)));
    EXPECT_EQ(rich(4)->geometry().top(), ui::twipsToPixels(6200));
    EXPECT_EQ(command(2)->geometry(), QRect(ui::twipsToPixels(8520), ui::twipsToPixels(4900),
                                            ui::twipsToPixels(615), ui::twipsToPixels(1300)));
    // Going back to a four-answer question restores the normal layout and sizes.
    click(label(20));
    EXPECT_TRUE(rich(5)->isVisible());
    EXPECT_TRUE(command(4)->isVisible());
    EXPECT_EQ(command(1)->height(), ui::twipsToPixels(975));
    (void)f;
}

// Shows the time-up message like a real modal box, under which the clock
// keeps ticking.
class TickingMessages final : public Messages {
public:
    // Records the text, then, while ticks remain, calls Timer1_Timer from inside show, as a tick
    // arriving while a modal box is open would.
    void show(std::string_view text) override {
        shown.emplace_back(text);
        // form is set only after construction, and the counter stops the nested ticks from
        // recursing without end.
        if (form != nullptr && ticksWhileOpen > 0) {
            --ticksWhileOpen;
            form->Timer1_Timer();
        }
    }
    ui::Form1* form = nullptr;
    int ticksWhileOpen = 0;
    std::vector<std::string> shown;
};

TEST_F(ExamWindow, ClockWarnsOnceAndLocksTheExamWhenTimeIsUp) {
    prepare(1, [](int, bank::Question& q) { q.points = "3"; });
    TickingMessages ticking;
    // Same fakes as the fixture except the message box, which is swapped for TickingMessages.
    Services services{ticking, fx.fakes.programEnd, fx.fakes.busy, fx.fakes.random,
                      fx.fakes.dataRoot};
    ui::UiContext context{fx.state, services, fx.flow};
    // Stored in the fixture's form so the child lookups work on this window.
    form = std::make_unique<ui::Form1>(context, QStringLiteral("Test"));
    ui::Form1& f = *form;
    f.show();
    ticking.form = &f;
    f.Label16_Click();

    // 3 points allow 6 minutes; seven ticks use 0.875, leaving 5.125, shown as "5.1".
    for (int n = 1; n <= 7; ++n) {
        f.Timer1_Timer();
    }
    EXPECT_EQ(label(5)->text(), "5.1");
    EXPECT_EQ(f.dialog4(), nullptr);
    // The eighth tick reaches 1 minute used with exactly 5 left, which opens the warning dialog.
    f.Timer1_Timer();
    EXPECT_EQ(label(5)->text(), "5");
    ASSERT_NE(f.dialog4(), nullptr);
    EXPECT_TRUE(f.dialog4()->isVisible());
    EXPECT_EQ(f.dialog4()->objectName(), "Dialog4");
    EXPECT_EQ(f.dialog4()->windowTitle(), "Dialog Caption");
    EXPECT_EQ(f.dialog4()->findChild<QLabel*>("Label1")->text(),
              "You have 5 minutes of your allotted time left!");
    f.dialog4()->okButton()->click();
    EXPECT_FALSE(f.dialog4()->isVisible());
    f.Timer1_Timer();
    EXPECT_FALSE(f.dialog4()->isVisible());                      // once per exam
    // The ninth tick makes 1.125 minutes; 1.125 / 6 is 18.75 %, shown as 18.
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), 18); // 1.125 of 6 minutes

    f.dialog4()->show();
    // Ticks 10 to 47 bring the total to 47 × 0.125 = 5.875 minutes, leaving 0.125, shown as "0.1".
    for (int n = 10; n < 48; ++n) {
        f.Timer1_Timer();
    }
    EXPECT_EQ(label(5)->text(), "0.1");
    EXPECT_TRUE(ticking.shown.empty());
    ticking.ticksWhileOpen = 2;
    f.Timer1_Timer(); // tick 48: time is up, and two more ticks arrive under the message
    // Only one message although two nested ticks ran under it: no second message is shown while
    // the first is open.
    EXPECT_EQ(ticking.shown,
              std::vector<std::string>{
                  "Your alotted time is ended, please press 'Finish' to see your result"});
    EXPECT_EQ(label(5)->text(), "0");
    EXPECT_FALSE(f.dialog4()->isVisible());
    // Time-up disables the answer buttons, Start, navigation, Tag and the number boxes, but leaves
    // Finish and the figure list usable and the clock running.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(command(n)->isEnabled()) << n;
    }
    for (int n : {16, 18, 20, 21, 22}) {
        EXPECT_FALSE(label(n)->isEnabled()) << n;
    }
    EXPECT_FALSE(box(0)->isEnabled());
    EXPECT_FALSE(box(95)->isEnabled());
    EXPECT_TRUE(label(17)->isEnabled());
    EXPECT_TRUE(child<QComboBox>("Combo1")->isEnabled());
    EXPECT_TRUE(f.timer1()->isActive());

    f.Timer1_Timer(); // once the message is closed, the next tick shows it again
    EXPECT_EQ(ticking.shown.size(), 2u);

    // Marking stops the clock.
    f.RequestFinish(); // time up, no tags: marks at once
    EXPECT_FALSE(f.timer1()->isActive());
    EXPECT_EQ(fx.flow.markExamCalls, 1);
    // Destroyed here, while the local ticking, services and context it was built from still exist.
    form.reset();
}

TEST(ExamDialogs, ControlsSitWhereTheyWereDesigned) {
    ui::ConfirmDialog dialog1(ui::dialog1Design());
    ui::ConfirmDialog dialog2(ui::dialog2Design());
    ui::WarningDialog dialog4;
    struct Case {
        QWidget* window;
        const char* control;
        int left, top, width, height;
        // Font checks run only for rows with points above zero; the others check geometry and bold
        // only.
        double points; // 0: not designed
        bool bold;
    };
    const Case cases[] = {
        {&dialog1, "Label1", 120, 120, 3495, 495, 18, true},
        {&dialog1, "Text1", 120, 840, 3375, 975, 9, false},
        {&dialog1, "CancelButton", 120, 2040, 1815, 375, 0, true},
        {&dialog1, "OKButton", 2280, 2040, 1215, 375, 0, false},
        {&dialog2, "Label1", 240, 120, 3495, 495, 18, true},
        {&dialog2, "Text1", 240, 840, 3375, 975, 9, false},
        {&dialog2, "CancelButton", 240, 2040, 1695, 375, 0, true},
        {&dialog2, "OKButton", 2160, 2040, 1575, 375, 0, false},
        {&dialog4, "Label1", 240, 240, 2895, 615, 9.75, false},
        {&dialog4, "Command1", 1080, 960, 1215, 375, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString() + "." + c.control);
        auto* control = c.window->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(),
                  QRect(ui::twipsToPixels(c.left), ui::twipsToPixels(c.top),
                        ui::twipsToPixels(c.width), ui::twipsToPixels(c.height)));
        EXPECT_EQ(control->font().bold(), c.bold);
        if (c.points > 0) {
            EXPECT_EQ(QFontInfo(control->font()).family(), "Liberation Sans");
            EXPECT_DOUBLE_EQ(control->font().pointSizeF(), c.points);
        }
    }
    EXPECT_EQ(ui::foreColor(dialog2.findChild<QLabel*>("Label1")), colour(0x0000C0));
    EXPECT_EQ(dialog1.size(), QSize(ui::twipsToPixels(3720), ui::twipsToPixels(2505)));
    EXPECT_EQ(dialog2.size(), QSize(ui::twipsToPixels(3960), ui::twipsToPixels(2595)));
    EXPECT_EQ(dialog4.size(), QSize(ui::twipsToPixels(3405), ui::twipsToPixels(1590)));
    // None of the three dialogs is modal.
    EXPECT_FALSE(dialog1.isModal() || dialog2.isModal() || dialog4.isModal());
}

TEST_F(ExamWindow, FinishAsksHoldsBackForTagsAndMarksOnGetResult) {
    ui::Form1& f = open(3);
    click(label(16));
    click(label(22)); // tag question 1
    click(label(21));
    click(label(22)); // tag question 2

    // Picture9 asks to finish; with tagged questions left, Dialog2 comes up instead of marking.
    click(child<QLabel>("Picture9"));
    ui::ConfirmDialog* dialog2 = f.dialog2();
    ASSERT_NE(dialog2, nullptr);
    EXPECT_TRUE(dialog2->isVisible());
    EXPECT_EQ(dialog2->objectName(), "Dialog2");
    EXPECT_EQ(dialog2->windowTitle(), "Dialog Caption");
    EXPECT_EQ(dialog2->message(), QString::fromLatin1(kTaggedQuestionsLeft));
    EXPECT_EQ(dialog2->okButton()->text(), "Cancel all Tags");
    EXPECT_EQ(dialog2->cancelButton()->text(), "Revert to test");
    EXPECT_EQ(dialog2->okButton()->objectName(), "OKButton");
    // Revert to test closes the dialog and keeps the tags.
    dialog2->cancelButton()->click();
    EXPECT_FALSE(dialog2->isVisible());
    EXPECT_EQ(box(0)->text(), "*1");

    click(label(19));
    // Label19 also asks to finish; OK here clears every tag but does not mark.
    click(dialog2->okButton());
    EXPECT_FALSE(dialog2->isVisible());
    for (int i : {0, 1}) {
        EXPECT_EQ(box(i)->text(), QString::number(i + 1));
        EXPECT_FALSE(box(i)->font().bold());
        EXPECT_EQ(ui::foreColor(box(i)), colour(0));
    }
    EXPECT_EQ(fx.flow.markExamCalls, 0);

    for (int n = 0; n < 16; ++n) {
        // Sixteen ticks are 2 minutes; 3 questions of 2 points allow 12, so 10 remain.
        f.Timer1_Timer(); // two of the twelve minutes of six points
    }
    click(label(17));
    ui::ConfirmDialog* dialog1 = f.dialog1();
    ASSERT_NE(dialog1, nullptr);
    EXPECT_TRUE(dialog1->isVisible());
    EXPECT_EQ(dialog1->message(),
              "You Still have 10 minutes of your alotted time to go. To continue with the test, "
              "click 'Revert to Test', to proceed to the result, click 'Get Result'. ");
    // Revert keeps the exam and its clock running.
    dialog1->cancelButton()->click();
    EXPECT_FALSE(dialog1->isVisible());
    EXPECT_TRUE(f.timer1()->isActive());

    click(label(17));
    // Get Result marks the exam under the window's test name and stops the clock.
    dialog1->okButton()->click();
    EXPECT_EQ(fx.flow.markedTests, std::vector<QString>{QStringLiteral("Meteorology 1")});
    EXPECT_FALSE(f.timer1()->isActive());
    EXPECT_FALSE(dialog1->isVisible());
    // After finishing, exam controls answer as before Start.
    click(label(21)); // finished: the exam no longer runs
    EXPECT_EQ(messages().back(), "Please click 'Start' to proceed.");
}

TEST_F(ExamWindow, FiguresAreListedAndShownThroughCombo1) {
    prepare(2);
    bank::Reference reference;
    // Only question 1 has figures; question 2 has no reference file.
    reference.figures[0] = "F1";
    reference.figures[1] = "F2";
    tree.writer().writeReference("Nav", 1, reference);
    ui::Form1& f = open();
    auto* combo = child<QComboBox>("Combo1");
    // The figure list stays empty until Start.
    EXPECT_EQ(combo->currentText(), "");

    click(label(16));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Fig.1");
    EXPECT_EQ(combo->itemText(1), "Fig.2");
    // After Start the edit text reads "Graphic Figures" and the items are numbered from 1.
    EXPECT_EQ(combo->currentText(), "Graphic Figures");
    EXPECT_EQ(fx.state.figures.questionFigures[1], "F2");

    // Choosing item 1 asks the flow to show figure 1 of the question list.
    test::choose(combo, 1);
    EXPECT_EQ(fx.flow.figuresShown,
              (std::vector<std::pair<FigureList, int>>{{FigureList::Question, 1}}));
    // An index of -1 shows nothing.
    f.Combo1_Click(-1);
    EXPECT_EQ(fx.flow.figuresShown.size(), 1u);

    click(label(21)); // question 2 has no figure list
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->currentText(), "");
}

TEST_F(ExamWindow, AChangeOfTheFigureListTextBringsTheToolWindowsUp) {
    open(1);
    auto* combo = child<QComboBox>("Combo1");
    const int before = fx.flow.bringToFrontCalls;
    // A change of the edit text brings the tool windows to the front once; setting the same text
    // again is no change.
    combo->setEditText(QStringLiteral("Fig.1"));
    EXPECT_EQ(fx.flow.bringToFrontCalls, before + 1);
    combo->setEditText(QStringLiteral("Fig.1")); // the same text is no change
    EXPECT_EQ(fx.flow.bringToFrontCalls, before + 1);
}

TEST_F(ExamWindow, BothTimersRunOnTheEventLoop) {
    ui::Form1& f = open(1);
    // The Start button flashes by itself before Start.
    EXPECT_TRUE(test::waitUntil([&] { return ui::backColor(label(16)) == colour(0x00FF00); }));
    EXPECT_TRUE(test::waitUntil([&] { return ui::backColor(label(16)) == colour(0x00C000); }));

    click(label(16));
    // A 5 ms interval lets two ticks, 0.25 minutes, arrive quickly; the shown time then leaves
    // "4".
    f.timer1()->setInterval(5); // the clock's ticks arrive without anyone calling them
    EXPECT_TRUE(test::waitUntil([&] { return fx.state.exam.elapsedMinutes >= 0.25; }));
    EXPECT_NE(label(5)->text(), "4");
}

TEST_F(ExamWindow, KeysAreRefusedAndCancelEndsTheProgram) {
    ui::Form1& f = open(1);
    // Key presses are refused on the window and on its text boxes alike.
    QTest::keyClick(&f, Qt::Key_Return);
    QTest::keyClick(rich(1), Qt::Key_A);
    EXPECT_EQ(messages(), (std::vector<std::string>{"The keyboard is currently disabled.",
                                                    "The keyboard is currently disabled."}));
    const int toFront = fx.flow.bringToFrontCalls;
    // Cancel ends the program and, unlike other clicks, does not bring the tool windows up.
    click(command(5));
    EXPECT_EQ(fx.fakes.programEnd.calls, 1);
    EXPECT_EQ(fx.flow.bringToFrontCalls, toFront); // Cancel alone skips it
    click(rich(2));
    click(label(3));
    EXPECT_EQ(fx.flow.bringToFrontCalls, toFront + 2);

    // The dialog is created on demand but stays hidden.
    f.bringDialog1ToFront();
    ASSERT_NE(f.dialog1(), nullptr);
    EXPECT_FALSE(f.dialog1()->isVisible());
}

} // namespace
} // namespace atpl
