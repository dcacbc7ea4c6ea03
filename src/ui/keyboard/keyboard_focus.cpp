/*
 * Decides whether a target item should show its keyboard focus. It shows when focus arrives by
 * keyboard or keys move within the focused target, and hides on pointer use, loss of focus or a
 * change of target.
 */
#include "keyboard_focus.h"

#include "assign_if_changed.h"
#include "last_input.h"

#include <QQuickWindow>

namespace rembrix {

KeyboardFocus::KeyboardFocus(QObject* parent) : QObject(parent)
{
}

void KeyboardFocus::setTarget(QQuickItem* target)
{
    if (target == target_)
        return;
    // Dropped first, or the former target would go on changing the state.
    disconnect(focusConnection_);
    disconnect(windowConnection_);
    target_ = target;
    if (target_) {
        focusConnection_
            = connect(target_, &QQuickItem::activeFocusChanged, this, &KeyboardFocus::onActiveFocusChanged);
        windowConnection_ = connect(target_, &QQuickItem::windowChanged, this, &KeyboardFocus::followWindow);
    }
    // The target may have no window yet; windowChanged then calls this again when it gets one.
    followWindow(target_ ? target_->window() : nullptr);
    // A target that holds the focus already got it before anyone watched.
    setShown(false);
    emit targetChanged();
}

void KeyboardFocus::followWindow(QQuickWindow* window)
{
    LastInput* input = LastInput::of(window);
    if (input == input_)
        return;
    disconnect(pointerConnection_);
    input_ = input;
    if (input_)
        pointerConnection_ = connect(input_, &LastInput::pointerUsed, this, [this] { setShown(false); });
}

void KeyboardFocus::onActiveFocusChanged()
{
    setShown(target_ && target_->hasActiveFocus() && input_ && input_->wasKeyboard());
}

void KeyboardFocus::keysMoved()
{
    // Covers a target focused by pointer, where later key use brings no focus change.
    if (target_ && target_->hasActiveFocus())
        setShown(true);
}

void KeyboardFocus::setShown(bool shown)
{
    if (assignIfChanged(shown_, shown))
        emit shownChanged();
}

} // namespace rembrix
