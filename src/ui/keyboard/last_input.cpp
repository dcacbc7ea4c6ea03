/*
 * Remembers for one window whether its latest press came from a key or a pointer. The
 * application-wide filter sees events before their receivers do; presses sent to the window or to
 * an item in it set or clear one flag, and pointerUsed() marks only the change from keys to
 * pointer.
 */
#include "last_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace rembrix {

LastInput::LastInput(QQuickWindow* window) : QObject(window), window_(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool LastInput::isOurs(QObject* receiver) const
{
    if (receiver == window_)
        return true;
    auto* item = qobject_cast<QQuickItem*>(receiver);
    return item && item->window() == window_;
}

LastInput* LastInput::of(QQuickWindow* window)
{
    if (!window)
        return nullptr;
    if (auto* existing = window->findChild<LastInput*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new LastInput(window);
}

bool LastInput::eventFilter(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isOurs(receiver))
            keyboard_ = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        if (keyboard_ && isOurs(receiver)) {
            keyboard_ = false;
            emit pointerUsed();
        }
        break;
    default: break;
    }
    // Only watches: false lets the event go on to its receiver.
    return false;
}

} // namespace rembrix
