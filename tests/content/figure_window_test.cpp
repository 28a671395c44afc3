/*
 * Drives FigureDisplay over a scratch tree holding a good picture, a file that is no picture, one
 * that fails only when its scan is decoded, and a two-byte file. Entries in the question and
 * answer lists point at these or at a missing name. A good figure shows Form4 sized from the
 * picture. Each failing figure must keep the earlier picture and size and report
 * kFigureCannotBeShown once. The window refuses keys, and once closed it holds no picture until a
 * good figure is shown.
 */
#include "common/ui/layout.h"
#include "content/ui/figure_window.h"
#include "support/jpeg.h"
#include "support/recording_flow.h"
#include "support/temp_tree.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace atpl {
namespace {

TEST(FigureDisplay, ShowsThePictureAtItsSizeAndLeavesTheFileAsStored) {
    test::TempTree tree;
    const std::string jpeg = test::makeJpeg(200, 150);
    tree.writer().writeFigure("F102", jpeg);
    tree.writer().writeFigure("Broken", "not a picture at all");
    tree.writer().writeFigure("BadScan", test::withUndefinedScanTables(test::makeJpeg(300, 100)));
    tree.writer().writeFile("C:\\VAD\\FigFiles\\Tiny.jpg", "aa");
    test::WindowFixture fx(tree.root());
    fx.state.figures.questionFigures[1] = "F102";
    fx.state.figures.questionFigures[2] = "Broken";
    fx.state.figures.questionFigures[3] = "BadScan";
    fx.state.figures.answerFigures[0] = "Missing";
    fx.state.figures.answerFigures[1] = "Tiny";
    // The stored bytes are read before anything is shown, so the test can prove that showing a
    // figure leaves the file unchanged.
    const std::string stored = fx.fakes.dataRoot.readFile("C:\\VAD\\FigFiles\\F102.jpg");

    ui::FigureDisplay display(fx.context);
    display.showFigure(FigureList::Question, 1);
    ui::Form4* form4 = display.window();
    ASSERT_NE(form4, nullptr);
    EXPECT_EQ(form4->objectName(), "Form4");
    EXPECT_EQ(form4->windowTitle(), "Figure");
    EXPECT_TRUE(form4->isVisible());
    EXPECT_EQ(form4->picture()->size(), QSize(200, 150));
    // The expected size is the picture converted to twips, plus 20 across and 500 down, converted
    // back to pixels, so rounding matches in both directions.
    EXPECT_EQ(form4->width(), ui::twipsToPixels(ui::pixelsToTwips(200) + 20));
    EXPECT_EQ(form4->height(), ui::twipsToPixels(ui::pixelsToTwips(150) + 500));
    EXPECT_EQ(fx.fakes.dataRoot.readFile("C:\\VAD\\FigFiles\\F102.jpg"), stored);
    EXPECT_TRUE(fx.fakes.messages.shown.empty());

    // A broken figure gives its message and leaves the shown picture, whether
    // it fails at its header or only when its scan is decoded.
    const QImage shown = form4->picture()->pixmap().toImage();
    const std::vector<std::pair<FigureList, int>> broken{{FigureList::Question, 2},
                                                         {FigureList::Question, 3},
                                                         {FigureList::Answers, 0},
                                                         {FigureList::Answers, 1}};
    for (const auto& [listKind, index] : broken) {
        SCOPED_TRACE(testing::Message()
                     << "list " << static_cast<int>(listKind) << " index " << index);
        display.showFigure(listKind, index);
        EXPECT_EQ(fx.fakes.messages.shown, std::vector<std::string>{ui::kFigureCannotBeShown});
        // Comparing images rather than pixmap objects checks that the pixels shown are still those
        // of F102.
        EXPECT_EQ(form4->picture()->pixmap().toImage(), shown);
        EXPECT_EQ(form4->picture()->size(), QSize(200, 150));
        fx.fakes.messages.shown.clear();
    }
    // Neither an empty entry nor index 501 may raise a message.
    display.showFigure(FigureList::Question, 5); // an empty entry shows nothing
    display.showFigure(FigureList::Question, 501);
    EXPECT_TRUE(fx.fakes.messages.shown.empty());
    // A failed attempt must not leave behind a file created under the missing name.
    EXPECT_FALSE(std::filesystem::exists(tree.root() / "FigFiles" / "Missing.jpg"));

    QTest::keyClick(form4, Qt::Key_A);
    EXPECT_EQ(fx.fakes.messages.shown.back(), "The keyboard is currently disabled.");

    // A closed window lets its picture go; a broken figure then brings none back.
    form4->close();
    EXPECT_FALSE(form4->hasPicture());
    // A failing figure on a closed window neither reopens it nor loads a picture into it.
    display.showFigure(FigureList::Question, 3);
    EXPECT_FALSE(form4->isVisible());
    EXPECT_FALSE(form4->hasPicture());
    display.showFigure(FigureList::Question, 1);
    EXPECT_TRUE(form4->isVisible());
    EXPECT_EQ(form4->picture()->pixmap().toImage(), shown);
}

} // namespace
} // namespace atpl
