#pragma once

#include "routes.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace rembrix {

// What a view model may ask of the navigator that shows its page. Routes are named; a name
// that is not in the navigator's table is a programming error and raises InvalidRouteError
// before anything moves.
class Navigator {
public:
    virtual ~Navigator() = default;

    virtual void push(const QString& route, const QVariantMap& arguments = {}) = 0;
    // Swaps the current page for a new one.
    virtual void replace(const QString& route, const QVariantMap& arguments = {}) = 0;
    // Goes back one page; the first page stays.
    virtual void pop() = 0;
    // Goes back until the topmost page of that route is current.
    virtual void popUntil(const QString& route) = 0;
    // Drops the whole stack and starts again from a fresh page.
    virtual void reset(const QString& route, const QVariantMap& arguments = {}) = 0;

    // The same moves to a route made by the helpers of routes.h.
    void push(const routes::Route& route) { push(route.name, route.arguments); }
    void replace(const routes::Route& route) { replace(route.name, route.arguments); }
    void popUntil(const routes::Route& route) { popUntil(route.name); }
    void reset(const routes::Route& route) { reset(route.name, route.arguments); }
};

} // namespace rembrix

#define RembrixNavigator_iid "org.rembrix.Navigator"
Q_DECLARE_INTERFACE(rembrix::Navigator, RembrixNavigator_iid)
