/*
 * Builds the small session data tree and drives the program's Qt windows by object name, as a
 * candidate would: choose a test, start it, answer, finish, confirm and end. AppSession writes the
 * tree before it makes and starts the AppController. The free functions find the shown window by
 * name and its widgets with child, and act through click and choose. Steps that close a window
 * call flushDeletes afterwards. rightAnswerButton works out the right answer from the texts on
 * screen alone.
 */
#include "support/app_session.h"

#include "support/jpeg.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace atpl::test {

// Only Clouds gets a question link file, with one row for each Met question from 1 to 30; Broken
// gets the same test data and no link.
void writeSessionTree(const bank::TreeWriter& writer) {
    writer.writePrimary({"Select primary area", "Meteorology"});
    writer.writeArea("Meteorology", {"Clouds", "Broken"});
    bank::TestData data;
    data.highPercent = "0";
    data.mediumPercent = "100";
    data.lowPercent = "0";
    data.lengthCode = "4";
    data.passMark = "75";
    writer.writeTestData("Meteorology", "Clouds", data);
    writer.writeTestData("Meteorology", "Broken", data);
    std::vector<bank::LinkRow> rows;
    for (int n = 1; n <= 30; ++n) {
        rows.push_back({"1", "Met", std::to_string(n), "0"});
        bank::Question q;
        const std::string number = std::to_string(n);
        q.text = "Question " + number;
        q.answerA = "Wrong a " + number;
        q.answerB = "Right " + number;
        q.answerC = "Wrong c " + number;
        q.answerD = "Wrong d " + number;
        q.correct = "b";
        writer.writeQuestion("Met", n, q);
        bank::Reference ref;
        ref.area = "Clouds " + std::to_string(n);
        ref.figures = {"Chart", "Gone", "Broken"};
        ref.answerFigures = {"Chart"};
        writer.writeReference("Met", n, ref);
    }
    writer.writeQuestionLink("Meteorology", "Clouds", rows);
    // Chart is written as a real 64 by 48 JPEG and Broken as bytes that are no picture; Gone,
    // listed by every reference, gets no file.
    writer.writeFigure("Chart", makeJpeg(64, 48));
    writer.writeFigure("Broken", "not a picture at all");
}

AppSession::AppSession() {
    writeSessionTree(tree.writer());
    controller = std::make_unique<ui::AppController>(*state, fakes.services, printer);
    controller->start();
}

AppSession::AppSession(KeepingHistory) {
    writeSessionTree(tree.writer());
    controller =
        std::make_unique<ui::AppController>(*state, fakes.services, printer, history, clock);
    // The history-keeping session also settles history once after start, before any test is
    // picked.
    controller->start();
    controller->settleHistory();
}

// Resetting controller here, rather than leaving it to member destruction, lets flushDeletes run
// after the controller has gone but before the tree, fakes and state it was given are destroyed.
AppSession::~AppSession() {
    controller.reset();
    flushDeletes();
}

void AppSession::pick(const char* test) const {
    pickSessionTest(test);
}

void pickSessionTest(const char* test) {
    QWidget* dialog = shownWindow("Dialog");
    // ASSERT_ macros return from this void function on failure, so the later steps never run
    // without the window.
    ASSERT_NE(dialog, nullptr) << "no selection window";
    auto* combo = child<QComboBox>(dialog, "Combo1");
    ASSERT_NE(combo, nullptr);
    choose(combo, combo->findText(QStringLiteral("Meteorology")));
    auto* list = child<QListWidget>(dialog, "List1");
    ASSERT_NE(list, nullptr);
    const auto items = list->findItems(QString::fromLatin1(test), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << test;
    list->setCurrentItem(items.front());
    click(child<QPushButton>(dialog, "OKButton"));
    flushDeletes();
}

bool startAndAnswerRight(int correct) {
    QWidget* form1 = shownWindow("Form1");
    EXPECT_NE(form1, nullptr) << "no exam window";
    if (form1 == nullptr) {
        return false;
    }
    click(child<QLabel>(form1, "Label16")); // Start
    for (int p = 0; p < correct; ++p) {
        click(rightAnswerButton(form1));
        click(child<QLabel>(form1, "Label21")); // Next
    }
    return true;
}

void getResult() {
    click(child<QLabel>(shownWindow("Form1"), "Label17")); // Finish
    click(child<QPushButton>(shownWindow("Dialog1"), "OKButton"));
}

void endResult(ui::AppController& controller) {
    click(child<QPushButton>(shownWindow("Form2"), "Command2")); // End
    flushDeletes();
    controller.settleHistory();
}

QPushButton* rightAnswerButton(const QWidget* form1) {
    const auto* question = child<QPlainTextEdit>(form1, "RichTextBox1");
    if (question == nullptr) {
        return nullptr;
    }
    // The number is everything after the first space, so "Question 7" gives "7" and the box sought
    // reads "Right 7".
    const QString number = question->toPlainText().section(QLatin1Char(' '), 1);
    const QString right = QStringLiteral("Right ") + number;
    // Answer box RichTextBox2..5 sits beside button Command1..4.
    QPushButton* found = nullptr;
    // Hidden boxes are skipped. A second match is a failure and returns nullptr at once rather
    // than picking either box.
    for (int box = 2; box <= 5; ++box) {
        const auto* answer = child<QPlainTextEdit>(form1, QStringLiteral("RichTextBox%1").arg(box));
        if (answer != nullptr && answer->isVisible() && answer->toPlainText() == right) {
            if (found != nullptr) {
                ADD_FAILURE() << "two boxes show " << right.toStdString();
                return nullptr;
            }
            // box - 1 turns RichTextBox3 into Command2.
            found = child<QPushButton>(form1, QStringLiteral("Command%1").arg(box - 1));
        }
    }
    EXPECT_NE(found, nullptr) << "no box shows " << right.toStdString() << " for "
                              << question->toPlainText().toStdString();
    return found;
}

// Any shown letter other than a, b or c, including an empty one, falls to Command4.
const char* correctAnswerButton(const ProgramState& state, int position) {
    const std::string& letter = state.exam.shownCorrectLetter[static_cast<std::size_t>(position)];
    return letter == "a"   ? "Command1"
           : letter == "b" ? "Command2"
           : letter == "c" ? "Command3"
                           : "Command4";
}

} // namespace atpl::test
