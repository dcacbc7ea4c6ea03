#pragma once

#include "navigator.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace rembrix {

// The navigator behind every RouteStackView. It checks route names against its table and
// keeps the names of the pages on the stack; the QML view listens to the *Requested signals
// and moves the pages, so the same rules hold whether a view model or a test drives it.
class StackNavigator : public QObject, public Navigator {
    Q_OBJECT
    Q_INTERFACES(rembrix::Navigator)
    QML_ELEMENT
    Q_PROPERTY(QStringList routeNames READ routeNames WRITE setRouteNames NOTIFY routeNamesChanged)
    Q_PROPERTY(QStringList routeStack READ routeStack NOTIFY routeStackChanged)
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY routeStackChanged)

public:
    explicit StackNavigator(QObject* parent = nullptr);

    QStringList routeNames() const { return routeNames_; }
    void setRouteNames(const QStringList& names);

    QStringList routeStack() const { return stack_; }
    QString currentRoute() const;

    using Navigator::popUntil;
    using Navigator::push;
    using Navigator::replace;
    using Navigator::reset;
    void push(const QString& route, const QVariantMap& arguments = {}) override;
    void replace(const QString& route, const QVariantMap& arguments = {}) override;
    Q_INVOKABLE void pop() override;
    void popUntil(const QString& route) override;
    void reset(const QString& route, const QVariantMap& arguments = {}) override;

    // The same moves for QML: an unknown route raises a JavaScript error instead.
    Q_INVOKABLE void pushRoute(const QString& route, const QVariantMap& arguments = {});
    Q_INVOKABLE void replaceRoute(const QString& route, const QVariantMap& arguments = {});
    Q_INVOKABLE void popUntilRoute(const QString& route);
    Q_INVOKABLE void resetRoute(const QString& route, const QVariantMap& arguments = {});

signals:
    void routeNamesChanged();
    void routeStackChanged();

    void pushRequested(const QString& route, const QVariantMap& arguments);
    void replaceRequested(const QString& route, const QVariantMap& arguments);
    // Keep the first `depth` pages and drop the rest.
    void popRequested(int depth);
    void resetRequested(const QString& route, const QVariantMap& arguments);

private:
    void check(const QString& route) const;
    template <typename Move>
    void fromScript(Move move);

    QStringList routeNames_;
    QStringList stack_;
};

} // namespace rembrix
