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
    tree.writer().writeFile("C:\\VAD\\FigFiles\\Tiny.jpg", "aa");
    test::WindowFixture fx(tree.root());
    fx.state.figures.questionFigures[1] = "F102";
    fx.state.figures.questionFigures[2] = "Broken";
    fx.state.figures.answerFigures[0] = "Missing";
    fx.state.figures.answerFigures[1] = "Tiny";
    const std::string stored = fx.fakes.dataRoot.readFile("C:\\VAD\\FigFiles\\F102.jpg");

    ui::FigureDisplay display(fx.context);
    display.showFigure(FigureList::Question, 1);
    ui::Form4* form4 = display.window();
    ASSERT_NE(form4, nullptr);
    EXPECT_EQ(form4->objectName(), "Form4");
    EXPECT_EQ(form4->windowTitle(), "Figure");
    EXPECT_TRUE(form4->isVisible());
    EXPECT_EQ(form4->picture()->size(), QSize(200, 150));
    EXPECT_EQ(form4->width(), ui::twipsToPixels(ui::pixelsToTwips(200) + 20));
    EXPECT_EQ(form4->height(), ui::twipsToPixels(ui::pixelsToTwips(150) + 500));
    EXPECT_EQ(fx.fakes.dataRoot.readFile("C:\\VAD\\FigFiles\\F102.jpg"), stored);
    EXPECT_TRUE(fx.fakes.messages.shown.empty());

    display.showFigure(FigureList::Question, 2);
    display.showFigure(FigureList::Answers, 0);
    display.showFigure(FigureList::Answers, 1);
    EXPECT_EQ(fx.fakes.messages.shown, (std::vector<std::string>(3, ui::kFigureCannotBeShown)));
    EXPECT_EQ(form4->picture()->size(), QSize(200, 150)); // the last good figure stays
    display.showFigure(FigureList::Question, 5);          // an empty entry shows nothing
    display.showFigure(FigureList::Question, 501);
    EXPECT_EQ(fx.fakes.messages.shown.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(tree.root() / "FigFiles" / "Missing.jpg"));

    QTest::keyClick(form4, Qt::Key_A);
    EXPECT_EQ(fx.fakes.messages.shown.back(), "The keyboard is currently disabled.");
}

} // namespace
} // namespace atpl
