// Whole sessions through the program's real wiring: pick a test, take the
// exam with the mouse, finish, see the result, and start a new test.
#include "app/app_controller.h"
#include "review/printout.h"
#include "support/fakes.h"
#include "support/temp_tree.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace atpl {
namespace {

class NoPrinter final : public ResultPrinter {
public:
    bool print(const std::vector<PrintOperation>&) override { return false; }
};

QWidget* visibleWindow(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name) && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

template <typename Control> Control* control(QWidget* window, const char* name) {
    auto* found = window->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One area with a 30-minute test of 15 Medium points from a bank of 30
// one-point questions, and a second test whose bank files are missing.
void writeTree(const bank::TreeWriter& writer) {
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
        q.text = "Question " + std::to_string(n);
        q.correct = "b";
        writer.writeQuestion("Met", n, q);
        bank::Reference ref;
        ref.area = "Clouds " + std::to_string(n);
        writer.writeReference("Met", n, ref);
    }
    writer.writeQuestionLink("Meteorology", "Clouds", rows);
}

class Session : public ::testing::Test {
protected:
    Session() { writeTree(tree.writer()); }
    ~Session() override {
        controller.reset();
        flushDeletes();
    }

    void pick(const char* test) {
        QWidget* dialog = visibleWindow("Dialog");
        ASSERT_NE(dialog, nullptr);
        auto* combo = control<QComboBox>(dialog, "Combo1");
        combo->setCurrentText("Meteorology");
        combo->activated(combo->currentIndex());
        auto* list = control<QListWidget>(dialog, "List1");
        const auto items = list->findItems(QString::fromLatin1(test), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items.front());
        click(control<QPushButton>(dialog, "OKButton"));
        flushDeletes();
    }

    test::TempTree tree;
    ProgramState state;
    test::FakeServices fakes{tree.root()};
    NoPrinter printer;
    std::unique_ptr<ui::AppController> controller =
        std::make_unique<ui::AppController>(state, fakes.services, printer);
};

TEST_F(Session, PickExamFinishResultAndNewTest) {
    controller->start();
    ASSERT_NE(visibleWindow("Form5"), nullptr);

    pick("Broken");
    EXPECT_EQ(fakes.messages.shown,
              (std::vector<std::string>{"A Test-set has not been prepared for this test!"}));
    ASSERT_NE(visibleWindow("Dialog"), nullptr);
    EXPECT_EQ(visibleWindow("Form1"), nullptr);

    pick("Clouds");
    QWidget* form1 = visibleWindow("Form1");
    ASSERT_NE(form1, nullptr);
    EXPECT_EQ(visibleWindow("Dialog"), nullptr);
    EXPECT_EQ(control<QLineEdit>(form1, "Text2")->text(), "Clouds");
    EXPECT_EQ(control<QLabel>(form1, "Label5")->text(), "30");

    click(control<QLabel>(form1, "Label16")); // Start
    // Answer every question under the button where its correct answer is shown.
    for (int p = 0; p < 15; ++p) {
        const std::string& letter = state.exam.shownCorrectLetter[static_cast<std::size_t>(p)];
        const char* button = letter == "a"   ? "Command1"
                             : letter == "b" ? "Command2"
                             : letter == "c" ? "Command3"
                                             : "Command4";
        click(control<QPushButton>(form1, button));
        click(control<QLabel>(form1, "Label21")); // Next
    }
    click(control<QLabel>(form1, "Label17")); // Finish
    QWidget* dialog1 = visibleWindow("Dialog1");
    ASSERT_NE(dialog1, nullptr);
    click(control<QPushButton>(dialog1, "OKButton")); // Get Result

    QWidget* form2 = visibleWindow("Form2");
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(control<QLabel>(form2, "Label9")->text(), "15");
    EXPECT_EQ(control<QLabel>(form2, "Label12")->text(), "100");
    EXPECT_EQ(control<QLabel>(form2, "Label13")->text(), "Passed");
    EXPECT_EQ(control<QLineEdit>(form2, "Text1(0)")->text().left(6), "Clouds");

    click(control<QPushButton>(form2, "Command2")); // End
    flushDeletes();
    EXPECT_EQ(visibleWindow("Form1"), nullptr);
    EXPECT_EQ(visibleWindow("Form2"), nullptr);
    QWidget* fresh = visibleWindow("Dialog");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(control<QListWidget>(fresh, "List1")->count(), 0);
    EXPECT_EQ(state.result.marks, 0);

    // A second test shows only its own result.
    pick("Clouds");
    form1 = visibleWindow("Form1");
    ASSERT_NE(form1, nullptr);
    click(control<QLabel>(form1, "Label16"));
    click(control<QLabel>(form1, "Label17"));
    click(control<QPushButton>(visibleWindow("Dialog1"), "OKButton"));
    form2 = visibleWindow("Form2");
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(control<QLabel>(form2, "Label9")->text(), "0");
    EXPECT_EQ(control<QLabel>(form2, "Label13")->text(), "Failed");
    EXPECT_EQ(control<QLineEdit>(form2, "Text3(27)")->text(), "No Attempt");
    EXPECT_EQ(fakes.programEnd.calls, 0);
}

TEST_F(Session, CancelInTheExamEndsTheProgram) {
    controller->start();
    pick("Clouds");
    QWidget* form1 = visibleWindow("Form1");
    ASSERT_NE(form1, nullptr);
    click(control<QPushButton>(form1, "Command5"));
    EXPECT_EQ(fakes.programEnd.calls, 1);
}

TEST_F(Session, ClosingTheSelectionWindowEndsTheProgram) {
    controller->start();
    visibleWindow("Dialog")->close();
    EXPECT_EQ(fakes.programEnd.calls, 1);
}

TEST_F(Session, ClosingTheExamWindowEndsTheProgram) {
    controller->start();
    pick("Clouds");
    QWidget* form1 = visibleWindow("Form1");
    ASSERT_NE(form1, nullptr);
    form1->close();
    EXPECT_EQ(fakes.programEnd.calls, 1);
}

} // namespace
} // namespace atpl
