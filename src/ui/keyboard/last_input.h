#pragma once

#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace rembrix {

// Whether a window's user last pressed a key or a mouse button (or touched the screen). One
// per window, a child of it, made by the first focus ring that asks. It watches the whole
// application's events, ahead of any filter that might take a key (such as TabFocusLoop's).
class LastInput : public QObject {
    Q_OBJECT

public:
    static LastInput* of(QQuickWindow* window);

    bool wasKeyboard() const { return keyboard_; }

signals:
    // The mouse or a touch took over from the keys.
    void pointerUsed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LastInput(QQuickWindow* window);
    bool isOurs(QObject* receiver) const;

    QQuickWindow* window_;

    bool keyboard_ = false;
};

} // namespace rembrix
