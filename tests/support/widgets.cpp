/*
 * Carries out the widget helpers. Clicking and choosing report a missing widget as a non-fatal
 * test failure instead of dereferencing null. The two loops are bounded: one by time, while
 * running the event loop, and one by a count of steps.
 */
#include "support/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QTest>

namespace atpl::test {

// Windows are checked in topLevelWidgets order, and only a visible one counts.
QWidget* shownWindow(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name) && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

void click(QWidget* widget, std::optional<QPoint> at) {
    if (widget == nullptr) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    // A default QPoint makes QTest click at the widget's centre.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(QPoint()));
}

void choose(QComboBox* combo, int index) {
    if (combo == nullptr) {
        ADD_FAILURE() << "no combo box to choose in";
        return;
    }
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which a real user's choice does, so code listening
    // for it would not run without this.
    emit combo->activated(index);
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const QDeadlineTimer timer(deadline);
    while (!condition()) {
        if (timer.hasExpired()) {
            return false;
        }
        // qWait processes events meanwhile, so queued signals and timers can make the condition
        // true.
        QTest::qWait(10);
    }
    return true;
}

bool repeatUntil(const std::function<void()>& step, const std::function<bool()>& condition,
                 int limit) {
    // The condition is tested before every step, so with limit 0 this only reports whether it
    // already holds.
    for (int done = 0; !condition(); ++done) {
        if (done == limit) {
            return false;
        }
        step();
    }
    return true;
}

} // namespace atpl::test
