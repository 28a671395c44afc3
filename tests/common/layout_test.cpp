/*
 * Checks the colour and size helpers. vbColor reads an integer with red in the low byte and blue
 * in the high byte, while named constants map to palette roles. Colours set on a label survive
 * disabling it, though the disabled text colour differs. Twips convert at 1440 per logical inch.
 */
#include "common/ui/layout.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

#include <gtest/gtest.h>

namespace atpl::ui {
namespace {

TEST(Layout, ColoursAreBgrAndSystemColoursComeFromThePalette) {
    EXPECT_EQ(vbColor(0xC0), QColor(0xC0, 0, 0));
    // With blue in the high byte, 0xFF0000 is pure blue and 0xFFFF00 is green plus blue.
    EXPECT_EQ(vbColor(0xFF0000), QColor(0, 0, 0xFF));
    EXPECT_EQ(vbColor(0xFFFF00), QColor(0, 0xFF, 0xFF));
    EXPECT_EQ(vbColor(kWindowBackground), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(vbColor(kButtonText), QApplication::palette().color(QPalette::ButtonText));
}

TEST(Layout, ADisabledControlKeepsItsBackgroundButGreysItsText) {
    QLabel label;
    setBackColor(&label, 0xFF00);
    setForeColor(&label, 0xC0);
    label.setEnabled(false);
    EXPECT_EQ(backColor(&label), QColor(0, 0xFF, 0));
    EXPECT_EQ(foreColor(&label), QColor(0xC0, 0, 0));
    EXPECT_NE(label.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0xC0, 0, 0));
}

TEST(Layout, TwipsFollowTheLogicalDpi) {
    const double dpi = QApplication::primaryScreen()->logicalDotsPerInchX();
    EXPECT_EQ(twipsToPixels(1440), qRound(dpi));
    // 14400 twips, ten logical inches, must come back exactly after going to pixels and back.
    EXPECT_EQ(pixelsToTwips(twipsToPixels(14400)), 14400);
}

} // namespace
} // namespace atpl::ui
