// The scripts' proof that the program comes up (--check-start): the program
// runs as ever until its first window is on the screen, then ends by itself.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <chrono>

namespace atpl::app {

/// Made before the program opens its first window: once the top-level window
/// named windowName is shown and exposed, ends the event loop. A message on
/// the screen first, or the deadline passing, ends the process at once with
/// status 1, naming the windows shown and the message's text on standard
/// error.
class StartCheck {
public:
    StartCheck(QString windowName, std::chrono::milliseconds deadline);
    StartCheck(const StartCheck&) = delete;
    StartCheck& operator=(const StartCheck&) = delete;

    /// After the event loop: 0 when the window was shown, saying so on standard
    /// output; 1 when the program ended without showing it, saying so on
    /// standard error.
    [[nodiscard]] int result() const;

private:
    void look();

    QString windowName_;
    std::chrono::milliseconds deadline_;
    QElapsedTimer clock_;
    QTimer poll_;
    bool shown_ = false;
    qint64 shownAfterMs_ = 0;
};

} // namespace atpl::app
