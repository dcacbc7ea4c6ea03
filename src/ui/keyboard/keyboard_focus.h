#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace rembrix {

class LastInput;

// Tells whether the keyboard brought the focus to `target` (or inside it, for a list or any
// focus scope): the focus came while the last thing the user did was press a key. Focus rings
// show only then; a click anywhere hides them again, until the keys move the focus once more.
// So a mouse user never sees one, and a keyboard user always knows where the keys go.
class KeyboardFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit KeyboardFocus(QObject* parent = nullptr);

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    bool shown() const { return shown_; }

    // A key moved the focus within the target (a list's row) without it changing hands.
    Q_INVOKABLE void keysMoved();

signals:
    void targetChanged();
    void shownChanged();

private:
    void followWindow(QQuickWindow* window);
    void onActiveFocusChanged();
    void setShown(bool shown);

    QPointer<QQuickItem> target_;
    QPointer<LastInput> input_;
    QMetaObject::Connection focusConnection_;
    QMetaObject::Connection windowConnection_;
    QMetaObject::Connection pointerConnection_;
    bool shown_ = false;
};

} // namespace rembrix
