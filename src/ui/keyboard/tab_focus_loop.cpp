/*
 * Catches Tab and Shift+Tab at the window before its items see them, and moves the focus itself
 * while it lies inside the scope. The filter sits on the window, so it is moved whenever the scope
 * changes or enters another window.
 */
#include "tab_focus_loop.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace rembrix {

TabFocusLoop::TabFocusLoop(QObject* parent) : QObject(parent)
{
}

void TabFocusLoop::setScope(QQuickItem* scope)
{
    if (scope == scope_)
        return;
    if (scope_)
        disconnect(windowConnection_);
    scope_ = scope;
    // A scope not yet in a window gives null here; windowChanged brings the window in later.
    watchWindow(scope ? scope->window() : nullptr);
    if (scope)
        windowConnection_ = connect(scope, &QQuickItem::windowChanged, this, &TabFocusLoop::watchWindow);
    emit scopeChanged();
}

void TabFocusLoop::watchWindow(QQuickWindow* window)
{
    if (window == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

bool TabFocusLoop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != window_ || !scope_)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool backward
        = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (key->key() != Qt::Key_Tab && !backward)
        return false;

    // isAncestorOf is strict: with the focus on the scope item itself, the key passes too.
    QQuickItem* current = window_->activeFocusItem();
    if (!current || !scope_->isAncestorOf(current))
        return false;

    // The controls of the scope sit next to each other in the window's focus chain, so the
    // next one inside the scope, walking the chain round, is the wrapped neighbour.
    QQuickItem* candidate = current;
    // With A, B and C in the scope and D outside, Tab on C reaches D, skips it and focuses A. The
    // bound ends a walk that never returns to its start.
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = candidate->nextItemInFocusChain(!backward);
        // No other control can take the focus; true still swallows the key, so Tab does not leave
        // the scope.
        if (!candidate || candidate == current)
            return true;
        if (scope_->isAncestorOf(candidate)) {
            candidate->forceActiveFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return true;
}

} // namespace rembrix
