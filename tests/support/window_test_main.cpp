// Window tests run on the offscreen platform, so they need no display. Its
// default screen, without the frame it otherwise pretends to draw around
// windows: offscreen, a window's outer size is its inside.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", ATPL_OFFSCREEN_PLATFORM, 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
