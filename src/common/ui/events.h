// Labels, pictures and text boxes that act as buttons answer a left-button
// click; the exam, result, references and figure windows refuse keys.
#pragma once

#include <functional>

class QWidget;

namespace atpl {
class Messages;
}

namespace atpl::ui {

/// Runs action when the left button is pressed and released over widget.
/// Disabled widgets get no clicks. Scroll areas answer on their viewport too.
void onClick(QWidget* widget, std::function<void()> action);

/// Runs action on a left-button double-click over widget.
void onDoubleClick(QWidget* widget, std::function<void()> action);

/// Every key with a key code other than 0 pressed in window or any of its
/// controls shows "The keyboard is currently disabled." and goes no further.
/// Controls added to the window later are covered too.
void installKeyboardLock(QWidget* window, Messages& messages);

inline constexpr const char* kKeyboardDisabled = "The keyboard is currently disabled.";

} // namespace atpl::ui
