/*
 * Checks that installKeyboardLock refuses each key pressed in a window or its child controls,
 * including the open list of a drop-down, and reports it once through the messages object given to
 * it. A message box shown over that window must still handle Return and Escape itself. Every case
 * builds a fresh LockedWindow, so messages recorded for one key never carry into the next.
 */
#include "common/ui/events.h"
#include "support/fakes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace atpl {
namespace {

// A locked window with a text box and a drop-down, as the exam window has.
struct LockedWindow {
    LockedWindow() {
        window.resize(400, 300);
        combo->addItems({QStringLiteral("Fig 1"), QStringLiteral("Fig 2")});
        combo->move(0, 200);
        ui::installKeyboardLock(&window, messages);
        window.show();
    }
    // Declared before window, so it is built first and destroyed after the window and the controls
    // the window parents.
    test::RecordingMessages messages;
    QWidget window;
    QTextEdit* text = new QTextEdit(&window);
    QComboBox* combo = new QComboBox(&window);
};

TEST(KeyboardLock, KeysInTheWindowAndItsControlsAreRefused) {
    struct Case {
        const char* where;
        std::function<QWidget*(LockedWindow&)> target;
        Qt::Key key;
    };
    const std::vector<Case> cases = {
        {"window", [](LockedWindow& w) -> QWidget* { return &w.window; }, Qt::Key_Return},
        {"text box", [](LockedWindow& w) -> QWidget* { return w.text; }, Qt::Key_A},
        {"drop-down list",
         [](LockedWindow& w) -> QWidget* {
             // The popup must be open so that the key goes to its list view rather than to the
             // combo itself.
             w.combo->showPopup();
             return w.combo->view();
         },
         Qt::Key_Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        LockedWindow w;
        QTest::keyClick(c.target(w), c.key);
        EXPECT_EQ(w.messages.shown, std::vector<std::string>{ui::kKeyboardDisabled});
        // Had a key got through, Key_Down would have moved the selection to Fig 2 and Key_A would
        // have typed into the text box.
        EXPECT_EQ(w.combo->currentIndex(), 0);
        EXPECT_TRUE(w.text->toPlainText().isEmpty());
    }
}

// The program's message boxes open over the window they answer; a key there
// closes the box instead of opening another one on top of it.
TEST(KeyboardLock, AMessageBoxOverTheWindowTakesItsOwnKeys) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        LockedWindow w;
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ATPL Theory Practice"),
                        QString::fromUtf8(ui::kKeyboardDisabled), QMessageBox::Ok, &w.window);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        ASSERT_TRUE(box.isVisible());
        // The key goes to the box's focused button when it has one, as a real key press would.
        QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, key);
        // Nothing recorded means the lock did not treat the key as one pressed in the locked
        // window.
        EXPECT_TRUE(w.messages.shown.empty());
        EXPECT_FALSE(box.isVisible());
    }
}

} // namespace
} // namespace atpl
