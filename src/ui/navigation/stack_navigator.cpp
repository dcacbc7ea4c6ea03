/*
 * Keeps a stack of route names and tells the view how to move its pages. A move changes stack_
 * first, then emits its request and last routeStackChanged(), so a slot of the request already
 * reads the new currentRoute(). C++ callers use the plain moves and get exceptions; QML uses the
 * *Route variants, which run the same moves through fromScript().
 */
#include "stack_navigator.h"

#include "assign_if_changed.h"
#include "invalid_route_error.h"

#include <QJSEngine>
#include <QLoggingCategory>

namespace rembrix {

Q_LOGGING_CATEGORY(lcNavigation, "rembrix.navigation")

StackNavigator::StackNavigator(QObject* parent) : QObject(parent)
{
}

void StackNavigator::setRouteNames(const QStringList& names)
{
    if (assignIfChanged(routeNames_, names))
        emit routeNamesChanged();
}

QString StackNavigator::currentRoute() const
{
    return stack_.isEmpty() ? QString() : stack_.last();
}

void StackNavigator::check(const QString& route) const
{
    if (!routeNames_.contains(route))
        throw InvalidRouteError(route);
}

void StackNavigator::push(const QString& route, const QVariantMap& arguments)
{
    check(route);
    stack_.append(route);
    emit pushRequested(route, arguments);
    emit routeStackChanged();
}

void StackNavigator::replace(const QString& route, const QVariantMap& arguments)
{
    check(route);
    // An empty stack has no last page to swap, so the route becomes the first one.
    if (stack_.isEmpty()) {
        reset(route, arguments);
        return;
    }
    stack_.last() = route;
    emit replaceRequested(route, arguments);
    emit routeStackChanged();
}

void StackNavigator::pop()
{
    if (stack_.size() <= 1)
        return;
    stack_.removeLast();
    emit popRequested(int(stack_.size()));
    emit routeStackChanged();
}

void StackNavigator::popUntil(const QString& route)
{
    check(route);
    // The last index picks the topmost page when a route is on the stack twice. An absent route
    // leaves the stack alone, with a warning.
    const auto at = stack_.lastIndexOf(route);
    if (at < 0) {
        qCWarning(lcNavigation) << "popUntil: no page of route" << route << "on" << stack_;
        return;
    }
    if (at == stack_.size() - 1)
        return;
    // With three pages and the route at index 1, the stack is cut to 2 names and the view is asked
    // to keep 2 pages.
    stack_.resize(at + 1);
    emit popRequested(int(stack_.size()));
    emit routeStackChanged();
}

void StackNavigator::reset(const QString& route, const QVariantMap& arguments)
{
    check(route);
    stack_ = QStringList{route};
    emit resetRequested(route, arguments);
    emit routeStackChanged();
}

// A C++ exception must not unwind through the QML engine, so it becomes a JavaScript error there.
// An object without an engine, such as one created in plain C++, lets the exception go on to its
// caller.
template <typename Move>
void StackNavigator::fromScript(Move move)
{
    try {
        move();
    } catch (const InvalidRouteError& error) {
        if (QJSEngine* engine = qjsEngine(this))
            engine->throwError(QString::fromStdString(error.what()));
        else
            throw;
    }
}

void StackNavigator::pushRoute(const QString& route, const QVariantMap& arguments)
{
    fromScript([&] { push(route, arguments); });
}

void StackNavigator::replaceRoute(const QString& route, const QVariantMap& arguments)
{
    fromScript([&] { replace(route, arguments); });
}

void StackNavigator::popUntilRoute(const QString& route)
{
    fromScript([&] { popUntil(route); });
}

void StackNavigator::resetRoute(const QString& route, const QVariantMap& arguments)
{
    fromScript([&] { reset(route, arguments); });
}

} // namespace rembrix
