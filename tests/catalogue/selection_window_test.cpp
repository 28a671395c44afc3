/*
 * Drives the test-selection window (Dialog) and its backdrop (Form5) over a scratch data tree,
 * checking layout, the area and test lists, and what picking a test does. The fixture writes three
 * primary areas and a Meteorology area of three tests: Winds prepared, Clouds lacking
 * QuestionLink.txt, and Short short of Low questions. Each test calls build() to wire a UiContext
 * to the state, the fake services and a recording flow, then load() to show the windows. Messages,
 * busy state, program ends and openExam calls are read back from the fakes and the flow.
 */
#include "catalogue/ui/selection_picture.h"
#include "catalogue/ui/selection_window.h"
#include "common/errors.h"
#include "common/ui/layout.h"
#include "preparation/preparation_tree.h"
#include "support/recording_flow.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace atpl {
namespace {

using test::rowsOf;

// A flow whose exam window fails to load, as when a question file is missing.
class FailingFlow : public test::RecordingFlow {
public:
    // Counts the call through the base first and then throws, so openExamCalls rises even though
    // the exam never opens.
    void openExam(const QString& testName) override {
        RecordingFlow::openExam(testName);
        throw DataError("file not found");
    }
};

class SelectionWindowTest : public ::testing::Test {
protected:
    SelectionWindowTest() {
        const auto& writer = tree.writer();
        // Navigation is listed as a primary area but gets no area file, so choosing it finds no
        // tests.
        writer.writePrimary({"Select primary area", "Meteorology", "Navigation"});
        writer.writeArea("Meteorology", {"Winds", "Clouds", "Short"});
        bank::TestData data;
        data.highPercent = "40";
        data.mediumPercent = "40";
        data.lowPercent = "20";
        writer.writeTestData("Meteorology", "Winds", data);
        test::writeIndex(writer,
                         rowsOf("Met", "Low", 10) + rowsOf("Met", "Medium", 10, "1", 11) +
                             rowsOf("Met", "High", 10, "1", 21),
                         "Winds");
        writer.writeTestData("Meteorology", "Clouds", data); // no QuestionLink.txt
        writer.writeTestData("Meteorology", "Short", data);
        test::writeIndex(writer,
                         rowsOf("Met", "Low", 3, "4") + rowsOf("Met", "Medium", 10, "1", 11) +
                             rowsOf("Met", "High", 10, "1", 21),
                         "Short");
    }

    // A null argument uses the member flow. The context is made first because Form5 and Dialog
    // take it by reference, and Dialog also takes the backdrop.
    void build(ui::WindowFlow* otherFlow = nullptr) {
        ui::WindowFlow& used = otherFlow != nullptr ? *otherFlow : flow;
        context = std::make_unique<ui::UiContext>(ui::UiContext{state, fakes.services, used});
        form5 = std::make_unique<ui::Form5>(*context);
        dialog = std::make_unique<ui::Dialog>(*context, *form5);
    }

    template <typename T> T* control(const char* name) const {
        return test::child<T>(dialog.get(), name);
    }

    QStringList items(const QListWidget* list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    }

    void chooseArea(const char* area) {
        auto* combo = control<QComboBox>("Combo1");
        const int index = combo->findText(QString::fromLatin1(area));
        ASSERT_GE(index, 0) << area;
        test::choose(combo, index);
    }

    // Gives the item's centre in the viewport's coordinates. When the name does not match exactly
    // once, the expectation fails; if nothing matched, a null point is returned instead of reading
    // front() of an empty list.
    QPoint itemCentre(const char* test) {
        auto* list = control<QListWidget>("List1");
        const auto found = list->findItems(QString::fromLatin1(test), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << test;
        return found.isEmpty() ? QPoint() : list->visualItemRect(found.front()).center();
    }

    void clickTest(const char* test) {
        // Clicks go to the viewport, since that widget receives the list's mouse events.
        test::click(control<QListWidget>("List1")->viewport(), itemCentre(test));
    }

    void clickButton(const char* name) { test::click(control<QPushButton>(name)); }

    // Declaration order matters: fakes is built from tree.root(), so tree comes first, and dialog,
    // declared last, is destroyed before the form5 and context it refers to.
    test::TempTree tree;
    ProgramState state;
    test::FakeServices fakes{tree.root()};
    test::RecordingFlow flow;
    std::unique_ptr<ui::UiContext> context;
    std::unique_ptr<ui::Form5> form5;
    std::unique_ptr<ui::Dialog> dialog;
};

TEST_F(SelectionWindowTest, LoadShowsTheBackdropAndListsThePrimaryAreas) {
    build();
    // load() returns whether the primary list was read, and it shows both windows.
    ASSERT_TRUE(dialog->load());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->objectName(), "Dialog");
    EXPECT_EQ(dialog->windowTitle(), "Test Selection");
    EXPECT_EQ(dialog->size(), QSize(ui::twipsToPixels(5610), ui::twipsToPixels(8535)));

    EXPECT_TRUE(form5->isVisible());
    EXPECT_EQ(form5->objectName(), "Form5");
    EXPECT_EQ(form5->windowTitle(), "Form5");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The backdrop takes the primary screen's size in twips, and Form5 is sized from those twips
    // back to pixels.
    EXPECT_EQ(state.backdrop.width, ui::pixelsToTwips(screen.width()));
    EXPECT_EQ(state.backdrop.height, ui::pixelsToTwips(screen.height()));
    EXPECT_EQ(form5->size(), QSize(ui::twipsToPixels(state.backdrop.width),
                                   ui::twipsToPixels(state.backdrop.height)));

    auto* combo = control<QComboBox>("Combo1");
    QStringList areas;
    for (int i = 0; i < combo->count(); ++i) {
        areas << combo->itemText(i);
    }
    EXPECT_EQ(areas, (QStringList{"Select primary area", "Meteorology", "Navigation"}));
    // Right after loading no area is chosen, so the combo shows its placeholder and the test list
    // is empty.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), "Select a Category");
    EXPECT_EQ(control<QListWidget>("List1")->count(), 0);
    EXPECT_EQ(control<QPushButton>("OKButton")->text(), "OK");
    EXPECT_EQ(control<QPushButton>("CancelButton")->text(), "End");
    EXPECT_EQ(control<QLabel>("Image1")->pixmap().size(), QSize(400, 262));
    // Drawn once: a later selection window shows the same picture, not a copy.
    EXPECT_EQ(control<QLabel>("Image1")->pixmap().cacheKey(), ui::selectionPicture().cacheKey());
    EXPECT_EQ(control<QLabel>("Text2")->toolTip().toStdString(), fakes.dataRoot.description());

    const auto at = [](int left, int top, int width, int height) {
        return QRect(ui::twipsToPixels(left), ui::twipsToPixels(top), ui::twipsToPixels(width),
                     ui::twipsToPixels(height));
    };
    EXPECT_EQ(control<QListWidget>("List1")->geometry(), at(840, 5520, 3975, 2190));
    EXPECT_EQ(control<QPushButton>("CancelButton")->geometry(), at(840, 7920, 1095, 375));
    EXPECT_EQ(control<QPushButton>("OKButton")->geometry(), at(3000, 7920, 1815, 375));
    EXPECT_EQ(combo->pos(), at(840, 5040, 0, 0).topLeft());
    EXPECT_EQ(combo->width(), ui::twipsToPixels(3975));
    // The information lines stand in order above the area list.
    int below = control<QLabel>("Image1")->geometry().bottom();
    // Each label's top must lie below the bottom of the one before it, starting from the picture's
    // bottom; the last label must end above the combo.
    for (const char* name : {"Text1", "Text3", "Text2"}) {
        const QRect line = control<QLabel>(name)->geometry();
        EXPECT_GT(line.top(), below) << name;
        below = line.bottom();
    }
    EXPECT_LT(below, combo->y());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(SelectionWindowTest, ChoosingAnAreaListsItsTestsAndAMissingAreaFileKeepsTheList) {
    build();
    ASSERT_TRUE(dialog->load());
    auto* list = control<QListWidget>("List1");
    chooseArea("Meteorology");
    EXPECT_EQ(items(list), (QStringList{"Winds", "Clouds", "Short"}));
    clickTest("Clouds");
    EXPECT_EQ(dialog->selectedTestName(), "Clouds");

    // The first entry is the prompt, not an area: choosing it reads nothing and leaves the list as
    // it was.
    chooseArea("Select primary area");
    EXPECT_EQ(items(list), (QStringList{"Winds", "Clouds", "Short"}));
    EXPECT_TRUE(fakes.messages.shown.empty());

    chooseArea("Navigation");
    EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{ui::kNoTestsForPhase});
    EXPECT_EQ(items(list), (QStringList{"Winds", "Clouds", "Short"}));
    // The failed read empties the catalogue's tests, while the list widget keeps its old rows.
    EXPECT_EQ(state.catalogue.tests[0], "");

    // Choosing the area again refills the list and drops the selection.
    chooseArea("Meteorology");
    EXPECT_EQ(items(list), (QStringList{"Winds", "Clouds", "Short"}));
    EXPECT_EQ(dialog->selectedTestName(), "");
    clickButton("OKButton");
    // Refilling dropped the selection, so OK asks for a test, leaves the busy state off and opens
    // nothing.
    EXPECT_EQ(fakes.messages.shown.back(), ui::kClickATest);
    EXPECT_FALSE(fakes.busy.busy);
    EXPECT_EQ(flow.openExamCalls, 0);
}

TEST_F(SelectionWindowTest, AnAreaNamedInWindows1252BytesFindsItsFile) {
    // 0xE4 is a letter, 0x81 a byte that Windows-1252 leaves undefined.
    const std::string area = "Wetterkunde \xe4\x81";
    tree.writer().writePrimary({"Select primary area", area});
    // The literal is split so that the hex escape \xf6 ends before "en"; as one literal the escape
    // would also take the following e as a hex digit.
    tree.writer().writeArea(area, {"B\xf6"
                                   "en"});
    build();
    ASSERT_TRUE(dialog->load());
    auto* combo = control<QComboBox>("Combo1");
    ASSERT_EQ(combo->count(), 2);
    test::choose(combo, 1);
    EXPECT_TRUE(fakes.messages.shown.empty());
    // The list shows the test name decoded from Windows-1252, in which 0xF6 is ö.
    EXPECT_EQ(items(control<QListWidget>("List1")), QStringList{QString::fromUtf8("B\u00f6en")});
}

TEST_F(SelectionWindowTest, OKOnAPreparedTestOpensTheExamOnce) {
    build();
    ASSERT_TRUE(dialog->load());
    chooseArea("Meteorology");
    clickTest("Winds");
    clickButton("OKButton");
    EXPECT_EQ(flow.openedTests, std::vector<QString>{QStringLiteral("Winds")});
    EXPECT_TRUE(fakes.messages.shown.empty());
    // Picking prepared the test into the state before the exam opened: the area, the minutes and
    // the first question's level are set.
    EXPECT_EQ(state.preparedTest.area, "Meteorology");
    EXPECT_EQ(state.testDefinition.minutes, 40);
    EXPECT_FALSE(state.preparedTest.level[0].empty());
    EXPECT_FALSE(fakes.busy.busy);
    EXPECT_EQ(fakes.programEnd.calls, 0);
}

TEST_F(SelectionWindowTest, DoubleClickingATestPicksIt) {
    build();
    ASSERT_TRUE(dialog->load());
    chooseArea("Meteorology");
    // A double-click arrives as a click followed by a double-click event.
    clickTest("Winds");
    // The click before it selects the item; a single open call in all shows that the pair opens
    // the exam only once.
    QTest::mouseDClick(control<QListWidget>("List1")->viewport(), Qt::LeftButton, {},
                       itemCentre("Winds"));
    EXPECT_EQ(flow.openExamCalls, 1);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(SelectionWindowTest, AFailedPickSaysSoOnceAndLeavesTheWindowUsable) {
    FailingFlow failing;
    build(&failing);
    ASSERT_TRUE(dialog->load());
    chooseArea("Meteorology");
    clickTest("Clouds"); // no QuestionLink.txt
    clickButton("OKButton");
    // Clouds fails while it is being prepared, before openExam is reached, so the flow records no
    // call.
    EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{ui::kTestSetNotPrepared});
    EXPECT_EQ(failing.openExamCalls, 0);
    EXPECT_FALSE(fakes.busy.busy);
    EXPECT_TRUE(dialog->isVisible());

    clickTest("Winds"); // prepared, but the exam window cannot load its questions
    clickButton("OKButton");
    // Winds reaches openExam, which throws; the same not-prepared message appears a second time
    // and the window stays shown.
    EXPECT_EQ(failing.openExamCalls, 1);
    EXPECT_EQ(fakes.messages.shown,
              (std::vector<std::string>{ui::kTestSetNotPrepared, ui::kTestSetNotPrepared}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(fakes.programEnd.calls, 0);
}

TEST_F(SelectionWindowTest, AShortageEndsTheProgramWithItsOwnMessageOnly) {
    build();
    ASSERT_TRUE(dialog->load());
    chooseArea("Meteorology");
    clickTest("Short"); // only one of three Low questions can be drawn, for 6 points
    clickButton("OKButton");
    EXPECT_EQ(fakes.messages.shown,
              std::vector<std::string>{"There is a shortage of low Level Questions in this set. "
                                       "As a result a test could not be set."});
    // A shortage ends the program instead of leaving the window open, and no exam is opened.
    EXPECT_EQ(fakes.programEnd.calls, 1);
    EXPECT_EQ(flow.openExamCalls, 0);
}

TEST_F(SelectionWindowTest, EndEndsTheProgramAndClearAreasEmptiesTheAreaList) {
    build();
    ASSERT_TRUE(dialog->load());
    dialog->clearAreas();
    // clearAreas empties the area combo; End then ends the program without a message.
    EXPECT_EQ(control<QComboBox>("Combo1")->count(), 0);
    clickButton("CancelButton");
    EXPECT_EQ(fakes.programEnd.calls, 1);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(SelectionWindowTest, AnUnreadablePrimaryListEndsTheProgramWithAMessage) {
    struct Case {
        const char* name;
        std::string bytes; // empty: no file
    };
    // 202 entries, one more than a list may hold.
    std::string overlong;
    for (int i = 0; i < 202; ++i) {
        overlong += "Area\r\n";
    }
    const Case cases[] = {{"missing", ""}, {"202_entries", overlong}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own tree and window fixture, apart from the class's members, so
        // that the primary file can be absent.
        test::TempTree local;
        if (!c.bytes.empty()) {
            local.writer().writeFile("C:\\VAD\\TestSets\\Categories\\Primary.txt", c.bytes);
        }
        test::WindowFixture fx(local.root());
        ui::Form5 backdrop(fx.context);
        ui::Dialog window(fx.context, backdrop);
        EXPECT_FALSE(window.load());
        ASSERT_EQ(fx.fakes.messages.shown.size(), 1u);
        // The one message is built from the data root's description and names the primary file's
        // path; load returns false, the program ends and the window is never shown.
        EXPECT_EQ(fx.fakes.messages.shown[0],
                  ui::primaryAreasUnreadable(fx.fakes.dataRoot.description()));
        EXPECT_NE(fx.fakes.messages.shown[0].find("C:\\VAD\\TestSets\\Categories\\Primary.txt"),
                  std::string::npos);
        EXPECT_EQ(fx.fakes.programEnd.calls, 1);
        EXPECT_FALSE(window.isVisible());
    }
}

} // namespace
} // namespace atpl
