/*
 * Keeps navigation in memory so that a test can compare the moves asked for with those it
 * expected. A move that names a route checks it first, then logs the call, then changes the stack,
 * so a refused route throws with both left as they were. The log and the stack are public, so a
 * test reads them directly.
 */
#pragma once

#include "invalid_route_error.h"
#include "navigator.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace rembrix::testing {

// Stands in for a page's navigator in view-model tests: records every move in order and
// keeps the stack of route names. Given route names, it refuses others as the real one does.
class FakeNavigator : public QObject, public Navigator {
    Q_OBJECT
    Q_INTERFACES(rembrix::Navigator)

public:
    enum class Move { push, replace, pop, popUntil, reset };

    struct Call {
        Move move;
        QString route;
        QVariantMap arguments;
    };

    explicit FakeNavigator(QStringList initialStack = {}, QStringList routeNames = {})
        : stack(std::move(initialStack)), routeNames_(std::move(routeNames))
    {
    }

    void push(const QString& route, const QVariantMap& arguments = {}) override
    {
        check(route);
        calls.push_back({Move::push, route, arguments});
        stack.append(route);
    }

    void replace(const QString& route, const QVariantMap& arguments = {}) override
    {
        check(route);
        calls.push_back({Move::replace, route, arguments});
        if (stack.isEmpty())
            stack.append(route);
        else
            stack.last() = route;
    }

    void pop() override
    {
        calls.push_back({Move::pop, {}, {}});
        // The last route stays: popping a stack of one is recorded but changes nothing.
        if (stack.size() > 1)
            stack.removeLast();
    }

    void popUntil(const QString& route) override
    {
        check(route);
        calls.push_back({Move::popUntil, route, {}});
        // The route itself stays on top: with a, b, c and a call for b, two entries remain. A
        // route not on the stack leaves it whole.
        const auto at = stack.lastIndexOf(route);
        if (at >= 0)
            stack.resize(at + 1);
    }

    void reset(const QString& route, const QVariantMap& arguments = {}) override
    {
        check(route);
        calls.push_back({Move::reset, route, arguments});
        stack = QStringList{route};
    }

    std::vector<Call> calls;
    QStringList stack;

private:
    void check(const QString& route) const
    {
        if (!routeNames_.isEmpty() && !routeNames_.contains(route))
            throw InvalidRouteError(route);
    }

    QStringList routeNames_;
};

} // namespace rembrix::testing
