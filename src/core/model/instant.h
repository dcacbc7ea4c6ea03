#pragma once

#include <QDateTime>

#include <chrono>
#include <cstdint>

namespace rembrix {

// A point in time with microsecond precision. Stored as microseconds since the Unix
// epoch (UTC); shown in local time. QDateTime only keeps milliseconds, so it is used for
// presentation only.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

Instant currentInstant();
Instant instantFromMicroseconds(std::int64_t microsecondsSinceEpoch);
std::int64_t microsecondsSinceEpoch(Instant instant);
QDateTime toLocalDateTime(Instant instant);

} // namespace rembrix
