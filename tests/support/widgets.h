// What every window test does with widgets: find a control by its object
// name, click it, choose in a combo box as a user does, find a shown window,
// and wait for a condition or repeat a step, always with a bound.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

class QComboBox;
class QWidget;

namespace atpl::test {

/// The child of parent with object name name; a test failure when there is none.
template <typename T = QWidget> T* child(const QObject* parent, const QString& name) {
    T* found = parent != nullptr ? parent->findChild<T*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << "no " << name.toStdString();
    return found;
}
template <typename T = QWidget> T* child(const QObject* parent, const char* name) {
    return child<T>(parent, QString::fromLatin1(name));
}

/// The shown top-level window with object name name, or nullptr.
[[nodiscard]] QWidget* shownWindow(const char* name);

/// A left click at the centre of widget, or at the point given; a test
/// failure when there is no widget.
void click(QWidget* widget, std::optional<QPoint> at = std::nullopt);

/// Chooses item index of combo as a user does, with its activated signal.
void choose(QComboBox* combo, int index);

/// Runs deferred deletions (deleteLater) now.
void flushDeletes();

/// Long enough for the sanitizer build on a loaded two-core machine; a wait
/// that succeeds returns as soon as its condition holds.
inline constexpr std::chrono::milliseconds kWaitDeadline{30000};

/// Runs the event loop until condition holds or the deadline passes; whether
/// it holds.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds deadline = kWaitDeadline);

/// Calls step until condition holds, at most limit times; whether it holds.
[[nodiscard]] bool repeatUntil(const std::function<void()>& step,
                               const std::function<bool()>& condition, int limit = 100000);

} // namespace atpl::test
