/*
 * Turns mouse presses into click actions and swallows keys through Qt event filters. Each filter
 * is parented to the widget or window it serves, so Qt deletes it with that widget. ClickFilter
 * never consumes an event, so the watched control still behaves normally. KeyboardLock installs
 * itself on every widget of the window and keeps doing so as children are added.
 */
#include "common/ui/events.h"

#include "common/services.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace atpl::ui {
namespace {

class ClickFilter : public QObject {
public:
    // Parenting the filter to target ties its lifetime to the control it serves.
    ClickFilter(QWidget* target, std::function<void()> action, bool doubleClick)
        : QObject(target), target_(target), action_(std::move(action)), doubleClick_(doubleClick) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* watchedWidget = qobject_cast<QWidget*>(watched);
        // A disabled target gets no action, and every branch below returns false so the event
        // always reaches the widget.
        if (watchedWidget == nullptr || !target_->isEnabled()) {
            return false;
        }
        // In double-click mode presses and releases are ignored entirely.
        if (doubleClick_) {
            if (event->type() == QEvent::MouseButtonDblClick &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                action_();
            }
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // One pressed_ flag serves every object this filter watches, including a scroll area's
            // viewport.
            pressed_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The release point is tested in the watched widget's own coordinates, so dragging off
            // the control before releasing cancels the click.
            const bool inside = watchedWidget->rect().contains(
                static_cast<QMouseEvent*>(event)->position().toPoint());
            if (pressed_ && inside) {
                pressed_ = false;
                action_();
                return false;
            }
            // A release outside the control clears the press, so a later release inside needs a
            // fresh press.
            pressed_ = false;
        }
        return false;
    }

private:
    QWidget* target_;
    std::function<void()> action_;
    bool doubleClick_;
    bool pressed_ = false;
};

// The same filter instance goes on a scroll area and on its viewport, which is where a scroll
// area's mouse events arrive.
void install(QWidget* widget, std::function<void()> action, bool doubleClick) {
    auto* filter = new ClickFilter(widget, std::move(action), doubleClick);
    widget->installEventFilter(filter);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        area->viewport()->installEventFilter(filter);
    }
}

class KeyboardLock : public QObject {
public:
    // Watching starts at the window itself and walks down its existing children.
    KeyboardLock(QWidget* window, Messages& messages)
        : QObject(window), window_(window), messages_(messages) {
        watch(window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A message box parented to the window arrives here as a new child too, which is why the
        // modal check below is needed.
        if (event->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
                watch(child);
            }
            return false;
        }
        if (watched->isWidgetType() && inModalBoxOverWindow(static_cast<QWidget*>(watched))) {
            // A message box over the window takes its own keys (Return or
            // Escape close it); locking them would open a box on the box.
            return false;
        }
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A key with code 0 is swallowed without a message.
            if (key->key() != 0) {
                messages_.show(kKeyboardDisabled);
            }
            // Returning true stops the key before any control sees it.
            return true;
        }
        // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress, which the branch
        // above then swallows.
        if (event->type() == QEvent::ShortcutOverride) {
            // Keep shortcuts of other controls from taking the key before the lock sees it.
            event->accept();
            return true;
        }
        return false;
    }

private:
    bool inModalBoxOverWindow(const QWidget* widget) const {
        const QWidget* own = widget->window();
        // A modal top-level other than the locked window is a box shown over it; non-modal ones
        // stay locked.
        return own != window_ && own->isModal();
    }

    void watch(QWidget* widget) {
        // Qt does not duplicate a filter already installed on an object, so watching a widget
        // twice is harmless.
        widget->installEventFilter(this);
        for (QObject* child : widget->children()) {
            if (auto* childWidget = qobject_cast<QWidget*>(child)) {
                watch(childWidget);
            }
        }
    }

    QWidget* window_;
    Messages& messages_;
};

} // namespace

void onClick(QWidget* widget, std::function<void()> action) {
    install(widget, std::move(action), false);
}

void onDoubleClick(QWidget* widget, std::function<void()> action) {
    install(widget, std::move(action), true);
}

void installKeyboardLock(QWidget* window, Messages& messages) {
    // Nothing keeps the pointer; the window, as parent, owns and deletes the lock.
    new KeyboardLock(window, messages);
}

} // namespace atpl::ui
