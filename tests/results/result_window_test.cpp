/*
 * Drives the results window and the references window it opens through real widgets, as a user
 * would. Each test builds a temporary data tree and a window fixture, fills the program state with
 * an answered test, and lets the window mark it. It then clicks rows, buttons and keys and checks
 * four things: what the windows show, where they show it, and what reached the recording flow, the
 * recording printer and the recorded messages. Placement is checked in twips converted to pixels,
 * so the tests follow ui::twipsToPixels rather than any fixed pixel size.
 */
#include "common/ui/layout.h"
#include "content/ui/figure_window.h"
#include "results/ui/result_window.h"
#include "review/printout.h"
#include "review/ui/references_window.h"
#include "support/jpeg.h"
#include "support/prepared_test.h"
#include "support/recording_flow.h"
#include "support/temp_tree.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace atpl {
namespace {

using test::child;

QString text(const QWidget* window, const QString& name) {
    return child<QLineEdit>(window, name)->text();
}

// Reads one element of a control array. ui::arrayName builds the element's object name from the
// array name and index, so box(w, "Text2", 0) is the element the design list names "Text2(0)".
QString box(const QWidget* window, const char* name, int index) {
    return text(window, ui::arrayName(QString::fromLatin1(name), index));
}

QPushButton* button(const QWidget* window, const char* name) {
    return child<QPushButton>(window, QString::fromLatin1(name));
}

// Every click lands at the same point just inside the widget's top-left corner, which lies within
// even the shortest controls here.
void click(QWidget* widget) {
    test::click(widget, QPoint(4, 4));
}

// A real double-click: a click, then the double-click and its release.
void doubleClick(QWidget* widget) {
    click(widget);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

// Clicking a row's Area of Knowledge box (Text1) is what opens that row's review. Afterwards the
// tests find the references window through references().
void clickRow(const QWidget* form2, int row) {
    click(child<QLineEdit>(form2, ui::arrayName(QStringLiteral("Text1"), row)));
}

// Members are built in declaration order: the tree, then the fixture on its root, then the
// printer, then the window on the fixture's context. Reordering them would hand an unbuilt tree or
// printer to what follows. The answered test is filled only after the window exists, and nothing
// reads it before markExam. "PPL Met" is the test name that reappears in the printout's summary
// line.
struct ResultWindow {
    explicit ResultWindow(int questions, const std::string& pattern = {}) {
        test::answeredTest(fx.state, questions, pattern);
    }
    test::TempTree tree;
    test::WindowFixture fx{tree.root()};
    test::RecordingPrinter printer;
    ui::Form2 form2{fx.context, printer, QStringLiteral("PPL Met")};
};

// Writes Met question n with the text "Question n" and correct answer a. Its reference gets the
// given comments, up to 11 question figures and the answer figure "A<n>" in slot 0, so question 3
// lists "A3".
void writeQuestion(const test::TempTree& tree, int n, const std::string& comments,
                   std::array<std::string, 11> figures) {
    bank::Question question;
    question.text = "Question " + std::to_string(n);
    question.correct = "a";
    tree.writer().writeQuestion("Met", n, question);
    bank::Reference reference;
    reference.comments = comments;
    reference.figures = figures;
    reference.answerFigures[0] = "A" + std::to_string(n);
    tree.writer().writeReference("Met", n, reference);
}

/// A designed control: its text at design (nullptr: not checked), place in
/// twips and font.
struct Designed {
    const char* name;
    const char* text;
    // Left, top, width and height are in twips. expectDesigned converts each one with
    // ui::twipsToPixels before comparing it with the widget's geometry.
    int left, top, width, height;
    double points;
    bool bold;
};

// Each widget kind reports the text it displays, and a combo box reports its current text. Any
// other kind yields an empty string, so a text check on it passes only when the design text is
// empty.
QString shownText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) {
        return line->text();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        return button->text();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->currentText();
    }
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
        return box->toPlainText();
    }
    return {};
}

// A missing control stops the loop at its ASSERT and leaves the remaining controls unchecked. The
// SCOPED_TRACE names the control in every failure. QFontInfo gives the family actually matched, so
// the family check fails when Liberation Sans is not installed, even if it was requested.
void expectDesigned(const QWidget* window, const std::vector<Designed>& controls) {
    for (const Designed& d : controls) {
        SCOPED_TRACE(d.name);
        const auto* control = child<QWidget>(window, QString::fromLatin1(d.name));
        ASSERT_NE(control, nullptr);
        if (d.text != nullptr) {
            EXPECT_EQ(shownText(control), QString::fromLatin1(d.text));
        }
        EXPECT_EQ(control->geometry(),
                  QRect(ui::twipsToPixels(d.left), ui::twipsToPixels(d.top),
                        ui::twipsToPixels(d.width), ui::twipsToPixels(d.height)));
        EXPECT_EQ(control->font().pointSizeF(), d.points);
        EXPECT_EQ(control->font().bold(), d.bold);
        EXPECT_EQ(QFontInfo(control->font()).family(), "Liberation Sans");
    }
}

// The first window is checked before marking, so its labels still hold their design texts: "48",
// "50", "99", "Passed". Text3 is one array of 81 boxes split into three columns of 27 rows.
// Indices 0 to 26 form Topic at left 7440, 27 to 53 form Result at 9240, and 54 to 80 form the
// bank column at 10440. For example, Text3(80) = 54 + 26 is the bank column's last row, at top
// 7200.
TEST(ResultWindow, EveryControlAsDesigned) {
    ResultWindow w(30, "W");
    writeQuestion(w.tree, 1, "Comments", {});
    const std::vector<Designed> form2{
        {"Label1", "Candidate  -", 600, 120, 1695, 375, 14.25, false},
        {"Label3", "Unique Test No.", 8160, 120, 2175, 375, 14.25, false},
        {"Label4", "10000", 10440, 120, 975, 375, 14.25, false},
        {"Label16", "Click on an area of knowledge to gain background information on the question.",
         480, 360, 11055, 375, 8.25, false},
        {"Label5", "No.", 600, 720, 375, 255, 8.25, false},
        {"Label6", "Area of Knowledge ", 3600, 720, 2055, 255, 8.25, false},
        {"Label7", "Topic", 8040, 720, 735, 255, 8.25, false},
        {"Label8", "Result", 9480, 720, 855, 255, 8.25, false},
        {"Label15", "Ques Bank No.", 10440, 720, 1095, 255, 8.25, false},
        {"Text2(0)", "    1", 480, 960, 495, 255, 8.25, false},
        {"Text2(26)", "    27", 480, 7200, 495, 255, 8.25, false},
        {"Text1(0)", "", 960, 960, 6495, 255, 8.25, false},
        {"Text1(26)", "", 960, 7200, 6495, 255, 8.25, false},
        {"Text3(0)", "", 7440, 960, 1815, 255, 8.25, false},
        {"Text3(27)", "", 9240, 960, 1215, 255, 8.25, false},
        {"Text3(54)", "", 10440, 960, 975, 255, 8.25, false},
        {"Text3(80)", "", 10440, 7200, 975, 255, 8.25, false},
        {"Command1", "Print ", 7440, 7680, 1095, 495, 8.25, false},
        {"Command3", "Next Page", 8760, 7680, 1215, 495, 8.25, false},
        {"Command4", "First Page", 8760, 7680, 1215, 495, 8.25, false},
        {"Command2", "End", 10200, 7680, 1215, 480, 8.25, false},
        {"Label9", "48", 600, 7800, 375, 375, 14.25, false},
        {"Label10", "Marks out of a posible", 1080, 7800, 2895, 375, 14.25, false},
        {"Label11", "50", 4080, 7800, 495, 375, 14.25, false},
        {"Label12", "99", 4680, 7800, 495, 495, 14.25, false},
        {"Label14", "%", 5160, 7800, 375, 495, 14.25, false},
        {"Label13", "Passed", 5640, 7800, 1575, 495, 14.25, false},
    };
    expectDesigned(&w.form2, form2);

    // The references window's texts come from reviewing question 1 as written above: its stored
    // correct answer is a and the pattern answers it with b.
    w.form2.markExam();
    clickRow(&w.form2, 0);
    ASSERT_NE(w.form2.references(), nullptr);
    const std::vector<Designed> form3{
        {"Label3", "Question", 240, 0, 4575, 375, 12, true},
        {"RichTextBox3", "Question 1", 240, 360, 6615, 2055, 12, false},
        {"Combo1", "Question Graphics", 3720, 2520, 3135, 390, 11.25, true},
        {"Label5", "a)", 240, 3600, 255, 375, 14.25, true},
        {"RichTextBox4", "Answer a", 600, 3120, 6255, 1215, 12, false},
        {"Label6", "b)", 240, 4920, 255, 375, 14.25, true},
        {"RichTextBox5", "Answer b", 600, 4440, 6255, 1215, 12, false},
        {"Label7", "c)", 240, 6120, 255, 375, 14.25, true},
        {"RichTextBox6", "Answer c", 600, 5760, 6255, 1215, 12, false},
        {"Label8", "d)", 240, 7440, 255, 375, 14.25, true},
        {"RichTextBox7", "Answer d", 600, 7080, 6255, 1215, 12, false},
        {"Text1", "Your answer was: (b)", 240, 8520, 3735, 390, 11.25, true},
        {"Text2", "The correct answer is: (a)", 4080, 8520, 2775, 375, 11.25, true},
        {"Command1", "Close", 7920, 8520, 2775, 435, 12, true},
        {"Label2", "Background information ", 7080, 120, 4575, 255, 12, true},
        {"RichTextBox2", "Comments", 7080, 480, 8055, 7815, 12, false},
        {"Label1", "References", 8280, 8160, 4575, 255, 12, true},
        {"Combo2", "Answer Graphics", 11280, 8520, 3855, 390, 11.25, true},
    };
    expectDesigned(w.form2.references(), form3);
}

// Area.txt is written only for question 28, so "Fog" shows as the first row's area on the second
// page and nowhere else.
TEST(ResultWindow, DesignSummaryAndPaging) {
    ResultWindow w(55, "WN");
    w.tree.writer().writeFile("C:\\VAD\\Refs\\MetRef\\Q28\\Area.txt", "Fog\r\n");
    ui::Form2& form = w.form2;
    form.markExam();
    EXPECT_EQ(form.objectName(), "Form2");
    EXPECT_EQ(form.windowTitle(), "Form2");
    EXPECT_TRUE(form.isVisible());
    // A work area exactly 12000 twips wide gets a maximised window.
    const int workArea = ui::pixelsToTwips(form.screen()->availableGeometry().width());
    // The state keeps the screen width in twips, the same unit as the work area.
    EXPECT_EQ(w.fx.state.exam.screenWidth, workArea);
    EXPECT_EQ(form.isMaximized(), workArea == 12000);
    if (workArea != 12000) {
        EXPECT_EQ(form.size(), QSize(ui::twipsToPixels(12000), ui::twipsToPixels(9000)));
    }
    EXPECT_EQ(child<QLabel>(&form, "Label10")->text(), "Marks out of a posible");
    EXPECT_EQ(child<QLabel>(&form, "Label1")->font().pointSizeF(), 14.25);
    EXPECT_EQ(ui::foreColor(child<QLabel>(&form, "Label16")), QColor(0, 0, 255));
    EXPECT_EQ(button(&form, "Command1")->text(), "Print ");
    // Marks 106 out of 110 give 96.36 per cent, shown truncated as 96 and Passed.
    EXPECT_EQ(child<QLabel>(&form, "Label9")->text(), "106");
    // Three-digit marks are shown whole, short of the text beside them.
    const QLabel* marks = child<QLabel>(&form, "Label9");
    EXPECT_GE(marks->width(), marks->sizeHint().width());
    EXPECT_LT(marks->geometry().right(), child<QLabel>(&form, "Label10")->x());
    EXPECT_EQ(child<QLabel>(&form, "Label11")->text(), "110");
    EXPECT_EQ(child<QLabel>(&form, "Label12")->text(), "96");
    EXPECT_EQ(child<QLabel>(&form, "Label13")->text(), "Passed");

    // One paging step: the button pressed, then what the first two rows, the first row's area and
    // the two paging buttons must show.
    struct Step {
        const char* press; // nullptr: as marked
        const char* firstNumber;
        const char* firstResult;
        const char* secondNumber;
        const char* firstArea;
        bool next;
    };
    // Pages hold 27 rows. Of 55 questions, page 0 shows 1 to 27, page 1 shows 28 to 54 and page 2
    // shows only 55, so its second row is empty and First Page replaces Next Page. First Page
    // returns to page 0, where the numbers lack the leading spaces of the first marking. The
    // following Next Page must reach page 1, not resume from page 2.
    const Step steps[] = {
        {nullptr, "    1", "Wrong", "    2", "", true},
        {"Command3", "28", "Correct", "29", "Fog", true},
        {"Command3", "55", "Correct", "", "", false},
        {"Command4", "1", "Wrong", "2", "", true},
        {"Command3", "28", "Correct", "29", "Fog", true}, // page 1 again, not page 2
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press != nullptr ? s.press : "marked");
        if (s.press != nullptr) {
            click(button(&form, s.press));
        }
        EXPECT_EQ(box(&form, "Text2", 0), s.firstNumber);
        // Text3(27) is the first row of the Result column, and Text3(0) is the first row of Topic.
        EXPECT_EQ(box(&form, "Text3", 27), s.firstResult);
        EXPECT_EQ(box(&form, "Text2", 1), s.secondNumber);
        EXPECT_EQ(box(&form, "Text1", 0), s.firstArea);
        EXPECT_EQ(box(&form, "Text3", 0), "Met");
        EXPECT_EQ(button(&form, "Command3")->isVisible(), s.next);
        EXPECT_EQ(button(&form, "Command4")->isVisible(), !s.next);
        EXPECT_TRUE(button(&form, "Command1")->isVisible());
        EXPECT_TRUE(button(&form, "Command2")->isVisible());
    }

    // Any key pressed in the window only shows the message that the keyboard is disabled.
    QTest::keyClick(&form, Qt::Key_A);
    EXPECT_EQ(w.fx.fakes.messages.shown,
              std::vector<std::string>{"The keyboard is currently disabled."});
}

// Questions 1 and 3 have complete bank and reference files. Question 2 loses its Comments.txt, and
// question 4 has a reference folder but no bank files, so each of these two fails its review in
// its own way.
TEST(ResultWindow, ReviewInTheReferencesWindow) {
    ResultWindow w(4, "WNC");
    writeQuestion(w.tree, 1, "Cold front, squall line", {"F101", "F102"});
    // Question 4 has its reference folder but no bank files.
    w.tree.writer().writeReference("Met", 4, bank::Reference{});
    writeQuestion(w.tree, 3, "Warm front", {"F301"});
    writeQuestion(w.tree, 2, "unused", {});
    std::filesystem::remove(w.tree.root() / "Refs" / "MetRef" / "Q2" / "Comments.txt");
    // The stored correct answer a is shown under c. The review therefore fills the a box with
    // answer c and the c box with answer a, and gives (c) as the correct answer.
    w.fx.state.exam.shownCorrectLetter[0] = "c"; // stored a shown under c
    ui::Form2& form = w.form2;
    form.markExam();

    // Row 1 is question 2: without its comments the review shows kNoReference and opens no window.
    clickRow(&form, 1);
    EXPECT_EQ(w.fx.fakes.messages.shown, std::vector<std::string>{kNoReference});
    EXPECT_EQ(form.references(), nullptr);

    clickRow(&form, 0);
    ui::Form3* form3 = form.references();
    ASSERT_NE(form3, nullptr);
    EXPECT_TRUE(form3->isVisible());
    EXPECT_EQ(form3->windowTitle(), "References");
    EXPECT_EQ(form3->size(), QSize(ui::twipsToPixels(15405), ui::twipsToPixels(9060)));
    const auto richText = [form3](int n) {
        return child<QPlainTextEdit>(form3, QStringLiteral("RichTextBox%1").arg(n))->toPlainText();
    };
    EXPECT_EQ(richText(2), "Cold front, squall line");
    EXPECT_EQ(richText(3), "Question 1");
    EXPECT_EQ(richText(4), "Answer c");
    EXPECT_EQ(richText(6), "Answer a");
    EXPECT_EQ(text(form3, "Text1"), "Your answer was: (b)");
    EXPECT_EQ(text(form3, "Text2"), "The correct answer is: (c)");
    auto* combo1 = child<QComboBox>(form3, "Combo1");
    auto* combo2 = child<QComboBox>(form3, "Combo2");
    // Two listed question figures give two items, while the box still shows the caption "Question
    // Graphics". The one answer figure A1 is item "Fig.1".
    EXPECT_EQ(combo1->count(), 2);
    EXPECT_EQ(combo1->currentText(), "Question Graphics");
    EXPECT_EQ(combo2->itemText(0), "Fig.1");
    EXPECT_EQ(combo2->currentText(), "Answer Graphics");

    // Each activation brings the figure window to the front and shows the chosen entry of its
    // list.
    emit combo1->activated(1);
    emit combo2->activated(0);
    EXPECT_EQ(w.fx.flow.figureToFrontCalls, 2);
    EXPECT_EQ(w.fx.flow.figuresShown, (std::vector<std::pair<FigureList, int>>{
                                          {FigureList::Question, 1}, {FigureList::Answers, 0}}));

    // A second review while the window is open lists the new question's figures.
    clickRow(&form, 2);
    // The open window is reused, not rebuilt, and refilled with question 3's single figure F301
    // and answer figure A3.
    EXPECT_EQ(form.references(), form3);
    EXPECT_EQ(text(form3, "Text1"), "Your answer was: (a)");
    EXPECT_EQ(richText(2), "Warm front");
    EXPECT_EQ(combo1->count(), 1);
    EXPECT_EQ(w.fx.state.figures.questionFigures[0], "F301");
    EXPECT_EQ(w.fx.state.figures.answerFigures[0], "A3");

    // A review that fails part-way leaves the open window as it was.
    clickRow(&form, 3);
    EXPECT_EQ(w.fx.fakes.messages.shown, (std::vector<std::string>{kNoReference, kNoReference}));
    EXPECT_EQ(richText(2), "Warm front");
    EXPECT_EQ(combo1->count(), 1);

    // Key presses in the references window's boxes get the same message, which is dropped so the
    // counts below stay at two.
    QTest::keyClick(child<QPlainTextEdit>(form3, "RichTextBox3"), Qt::Key_B);
    EXPECT_EQ(w.fx.fakes.messages.shown.back(), "The keyboard is currently disabled.");
    w.fx.fakes.messages.shown.pop_back();

    // The QPointer becomes null once the window is deleted. After Close and flushing deferred
    // deletes, this proves the window was destroyed, not merely hidden.
    QPointer<ui::Form3> closed(form3);
    click(button(form3, "Command1"));
    EXPECT_FALSE(closed->isVisible());
    EXPECT_EQ(form.references(), nullptr);
    test::flushDeletes();
    EXPECT_TRUE(closed.isNull());

    // The next review builds the window again and reads its lists again.
    w.tree.writer().writeFile("C:\\VAD\\Refs\\MetRef\\Q3\\FigArray.txt", "F1,F2,F3,,,,,,,,\r\n");
    doubleClick(child<QLineEdit>(&form, ui::arrayName(QStringLiteral("Text1"), 2)));
    ASSERT_NE(form.references(), nullptr);
    EXPECT_TRUE(form.references()->isVisible());
    EXPECT_EQ(child<QComboBox>(form.references(), "Combo1")->count(), 3);
    EXPECT_EQ(w.fx.fakes.messages.shown.size(), 2u);
}

// Figures shown as the program shows them, for the empty-entry case.
class FigureFlow final : public test::RecordingFlow {
public:
    explicit FigureFlow(test::WindowFixture& fx) : display(fx.context) {}
    void showFigure(FigureList list, int index) override {
        RecordingFlow::showFigure(list, index);
        display.showFigure(list, index);
    }
    // The real figure display shares the fixture's context. Every figure the flow records is also
    // shown by it, exactly as the program would show it.
    ui::FigureDisplay display;
};

// The first question figure slot is empty and the second is F7. The combo lists only the filled
// slot, keeping its number: "Fig.2".
TEST(ResultWindow, AnEmptyFigureEntryShowsNothing) {
    test::TempTree tree;
    test::WindowFixture fx(tree.root());
    test::answeredTest(fx.state, 1);
    writeQuestion(tree, 1, "Comments", {"", "F7"});
    tree.writer().writeFigure("F7", test::makeJpeg(40, 30));
    FigureFlow flow(fx);
    test::RecordingPrinter printer;
    ui::Form2 form(ui::UiContext{fx.state, fx.fakes.services, flow}, printer,
                   QStringLiteral("PPL Met"));
    form.markExam();
    clickRow(&form, 0);
    auto* combo1 = child<QComboBox>(form.references(), "Combo1");
    ASSERT_EQ(combo1->count(), 1);
    EXPECT_EQ(combo1->itemText(0), "Fig.2");

    // The only item passes index 0 of the question list, which holds the empty entry. The display
    // then shows no window and no message, and no file named by the extension alone is looked up
    // or written.
    emit combo1->activated(0);
    EXPECT_EQ(flow.figuresShown,
              (std::vector<std::pair<FigureList, int>>{{FigureList::Question, 0}}));
    EXPECT_TRUE(flow.display.window() == nullptr || !flow.display.window()->isVisible());
    EXPECT_TRUE(fx.fakes.messages.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(tree.root() / "FigFiles" / ".jpg"));
}

// Marking again after paging resets the page to 0, so the first rows and their review are those of
// question 1.
TEST(ResultWindow, MarkingAgainFromALaterPageShowsPageZero) {
    ResultWindow w(30, "W");
    writeQuestion(w.tree, 1, "Comments", {});
    w.form2.markExam();
    click(button(&w.form2, "Command3"));
    w.form2.markExam(); // a further Finish
    EXPECT_EQ(w.fx.state.result.page, 0);
    EXPECT_EQ(box(&w.form2, "Text2", 0), "1");
    EXPECT_EQ(box(&w.form2, "Text3", 27), "Wrong");
    clickRow(&w.form2, 0);
    ASSERT_NE(w.form2.references(), nullptr);
    EXPECT_EQ(text(w.form2.references(), "Text1"), "Your answer was: (b)");
}

// End asks the flow for a new test once. It clears the page, the outcomes, the prepared banks and
// the total points, but leaves the figure list entries as they were.
TEST(ResultWindow, EndClearsTheTestAndAsksForANewOne) {
    ResultWindow w(30, "W");
    w.fx.state.figures.questionFigures[0] = "F101";
    w.form2.markExam();
    click(button(&w.form2, "Command3"));
    click(button(&w.form2, "Command2"));
    EXPECT_EQ(w.fx.flow.newTestCalls, 1);
    EXPECT_EQ(w.fx.state.result.page, 0);
    EXPECT_EQ(w.fx.state.result.outcome[0], "");
    EXPECT_EQ(w.fx.state.preparedTest.bank[0], "");
    EXPECT_EQ(w.fx.state.exam.totalPoints, 0);
    EXPECT_EQ(w.fx.state.figures.questionFigures[0], "F101");
}

// Every answer is correct except question 3's. Only the wrong answer gets a printed row, under the
// summary line and column headings, and the document ends with EndDoc.
TEST(ResultWindow, PrintsThroughThePrinterOrSaysWhy) {
    ResultWindow w(30, test::allCorrectBut(30, {{3, 'W'}}));
    w.form2.markExam();
    click(button(&w.form2, "Command1"));
    ASSERT_EQ(w.printer.printed.size(), 1u);
    // The printed summary and the one row, as the window shows them: no
    // Area.txt in this tree, so the description is empty.
    const std::vector<PrintedText> expected{
        {0, 3500, 1000, 20, true, "Result Statistics"},
        {0, 700, 2000, 12, false, "PPL Met  Test Percentage =  96 %    Passed"},
        {0, 700, 2500, 10, true, "No."},
        {0, 1200, 2500, 10, true, "Description"},
        {0, 6500, 2500, 10, true, "Topic"},
        {0, 9200, 2500, 10, true, "Reason"},
        {0, 10000, 2500, 10, true, "Q\\Bank"},
        {0, 700, 2900, 10, false, " 3"},
        {0, 1200, 2900, 10, false, ""},
        {0, 6500, 2900, 10, false, "Met"},
        {0, 9200, 2900, 10, false, "Wrong"},
        {0, 10300, 2900, 10, false, " 3"},
    };
    EXPECT_EQ(printedTexts(w.printer.printed[0]), expected);
    EXPECT_EQ(w.printer.printed[0].back().kind, PrintOperation::Kind::EndDoc);
    EXPECT_TRUE(w.fx.fakes.messages.shown.empty());

    // A printer that fails shows kPrinterSetUp instead, and the End button stays available.
    w.printer.works = false;
    click(button(&w.form2, "Command1"));
    EXPECT_EQ(w.fx.fakes.messages.shown, std::vector<std::string>{kPrinterSetUp});
    EXPECT_TRUE(button(&w.form2, "Command2")->isVisible());
}

} // namespace
} // namespace atpl
