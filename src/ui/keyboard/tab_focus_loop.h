#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace rembrix {

// Keeps Tab and Shift+Tab inside `scope`: past its last focusable control the focus wraps to
// its first, and back. Keys typed while the focus is elsewhere pass untouched.
class TabFocusLoop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)

public:
    explicit TabFocusLoop(QObject* parent = nullptr);

    QQuickItem* scope() const { return scope_; }
    void setScope(QQuickItem* scope);

signals:
    void scopeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);

    QPointer<QQuickItem> scope_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection windowConnection_;
};

} // namespace rembrix
