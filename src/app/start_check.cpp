/*
 * Polls the top-level windows every 20 ms after construction until the named window is visible and
 * exposed. It then leaves the event loop and records how long that took. An on-screen message box
 * seen at any poll, or the deadline passing first, prints the windows shown and ends the process
 * at once with status 1. result(), read after the event loop returns, turns what look() recorded
 * into the exit status.
 */
#include "app/start_check.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace atpl::app {

namespace {

bool isOnScreen(const QWidget* window) {
    // Visible alone is not enough: the window must have a native handle and the window system must
    // report it exposed.
    return window->isVisible() && window->windowHandle() != nullptr &&
           window->windowHandle()->isExposed();
}

/// The top-level windows on the screen, with the text of the messages among them.
QString shownWindows() {
    QStringList shown;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!isOnScreen(window)) {
            continue;
        }
        // Unnamed windows are listed by class name, and message boxes add their text in quotes.
        QString name = window->objectName().isEmpty()
                           ? QString::fromLatin1(window->metaObject()->className())
                           : window->objectName();
        if (const auto* box = qobject_cast<const QMessageBox*>(window)) {
            name += QStringLiteral(" \"") + box->text() + QLatin1Char('"');
        }
        shown.append(name);
    }
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", "));
}

// Flushes stderr itself because _Exit runs no destructors, atexit handlers or stream flushes.
[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "atpl-practice: %s; shown: %s\n", why.toLocal8Bit().constData(),
                 shownWindows().toLocal8Bit().constData());
    std::fflush(stderr);
    // A message holds its own event loop, and the code that opened it would go
    // on once it closed: the process ends here instead.
    std::_Exit(1);
}

} // namespace

StartCheck::StartCheck(QString windowName, std::chrono::milliseconds deadline)
    : windowName_(std::move(windowName)), deadline_(deadline) {
    // The deadline counts from construction, not from when the event loop starts.
    clock_.start();
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
    poll_.start();
}

void StartCheck::look() {
    bool shown = false;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // A message box fails the check even when the named window is also on the screen in the
        // same pass.
        if (qobject_cast<const QMessageBox*>(window) != nullptr && isOnScreen(window)) {
            fail(QStringLiteral("a message was shown at start"));
        }
        shown = shown || (window->objectName() == windowName_ && isOnScreen(window));
    }
    if (shown) {
        // Stopping the timer keeps a later tick from running look() again; shown_ is what result()
        // reports.
        poll_.stop();
        shown_ = true;
        shownAfterMs_ = clock_.elapsed();
        QApplication::exit(0);
    } else if (clock_.elapsed() > deadline_.count()) {
        fail(QStringLiteral("the window %1 was not shown within %2 ms")
                 .arg(windowName_)
                 .arg(deadline_.count()));
    }
}

int StartCheck::result() const {
    if (!shown_) {
        std::fprintf(stderr, "atpl-practice: the program ended before the window %s was shown\n",
                     windowName_.toLocal8Bit().constData());
        return 1;
    }
    std::printf("atpl-practice: the window %s was shown after %lld ms\n",
                windowName_.toLocal8Bit().constData(), static_cast<long long>(shownAfterMs_));
    return 0;
}

} // namespace atpl::app
