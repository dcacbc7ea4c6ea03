#pragma once

#include <QString>

#include <stdexcept>

namespace rembrix {

// Raised when a page asks for a route its navigator does not know. Nothing catches it: the
// program itself only ever names routes from the tables.
class InvalidRouteError : public std::logic_error {
public:
    explicit InvalidRouteError(const QString& route)
        : std::logic_error(QStringLiteral("Invalid route: %1").arg(route).toStdString())
    {
    }
};

} // namespace rembrix
