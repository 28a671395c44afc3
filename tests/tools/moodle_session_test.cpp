// A Moodle export practised in the program: the questions came without an
// explanation and in categories too small for a test of their own, as real
// course exports are. The import gives them one test together, and the
// review of every question has its background to show.
#include "moodle_import.h"
#include "tree_io.h"

#include "support/app_session.h"
#include "support/widgets.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace atpl {
namespace {

using test::child;
using test::click;
using test::shownWindow;

QByteArray courseExport() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
    int n = 0;
    for (const char* category : {"Clouds", "Fog"}) {
        xml +=
            std::string("<question type=\"category\"><category><text>$course$/top/Meteorology/") +
            category + "</text></category></question>\n";
        for (int i = 0; i < 14; ++i) {
            ++n;
            xml += "<question type=\"multichoice\"><name><text>Q" + std::to_string(n) +
                   "</text></name><questiontext format=\"html\"><text><![CDATA[<p>Question " +
                   std::to_string(n) +
                   "?</p>]]></text></questiontext><generalfeedback format=\"html\"><text>"
                   "</text></generalfeedback><defaultgrade>1.0000000</defaultgrade>"
                   "<penalty>0.3333333</penalty><single>true</single>"
                   "<shuffleanswers>true</shuffleanswers>"
                   "<answer fraction=\"0\"><text>Stratus</text></answer>"
                   "<answer fraction=\"100\"><text>Cumulonimbus</text></answer>"
                   "<answer fraction=\"0\"><text>Cirrus</text></answer></question>\n";
        }
    }
    return QByteArray::fromStdString(xml + "</quiz>\n");
}

TEST(MoodleSession, AnImportWithoutExplanationsIsPractisedAndReviewed) {
    test::TempTree work;
    const auto imported = bank::importMoodle(courseExport(), "course.xml");
    ASSERT_EQ(imported.source.primary.at(1).tests.size(), 1u);
    const auto data = work.root() / "data";
    bank::buildTree(imported.source, data, false);

    ProgramState state;
    test::FakeServices fakes{data};
    test::RecordingPrinter printer;
    auto controller = std::make_unique<ui::AppController>(state, fakes.services, printer);
    controller->start();

    test::pickSessionTest("All questions");
    QWidget* form1 = shownWindow("Form1");
    ASSERT_NE(form1, nullptr);
    click(child(form1, "Label16")); // Start
    for (int p = 0; p < 15; ++p) {
        click(child(form1, test::correctAnswerButton(state, p)));
        click(child(form1, "Label21")); // Next
    }
    click(child(form1, "Label17")); // Finish
    click(child(shownWindow("Dialog1"), "OKButton"));
    QWidget* form2 = shownWindow("Form2");
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(child<QLabel>(form2, "Label13")->text(), "Passed");

    // Every question of the test can be reviewed, its background saying
    // that the source gave none and which answer is correct.
    for (int row = 0; row < 15; ++row) {
        SCOPED_TRACE(row);
        click(child(form2, ("Text1(" + std::to_string(row) + ")").c_str()), QPoint(4, 4));
        QWidget* form3 = shownWindow("Form3");
        ASSERT_NE(form3, nullptr);
        EXPECT_EQ(child<QPlainTextEdit>(form3, "RichTextBox2")->toPlainText(),
                  "The source of this question gave no explanation. The correct answer is: "
                  "Cumulonimbus");
        click(child(form3, "Command1")); // Close
    }
    EXPECT_TRUE(fakes.messages.shown.empty());
    controller.reset();
    test::flushDeletes();
}

} // namespace
} // namespace atpl
