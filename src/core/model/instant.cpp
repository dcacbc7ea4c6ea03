#include "instant.h"

namespace rembrix {

using std::chrono::microseconds;

Instant currentInstant()
{
    return std::chrono::time_point_cast<microseconds>(std::chrono::system_clock::now());
}

Instant instantFromMicroseconds(std::int64_t microsecondsSinceEpoch)
{
    return Instant(microseconds(microsecondsSinceEpoch));
}

std::int64_t microsecondsSinceEpoch(Instant instant)
{
    return instant.time_since_epoch().count();
}

QDateTime toLocalDateTime(Instant instant)
{
    // Floor to whole milliseconds so that instants before 1970 round the same way.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::LocalTime);
}

} // namespace rembrix
