#pragma once

#include <cstdint>
#include <limits>

namespace rembrix {

using ObjectId = std::int64_t;

// Carried by every object that has never been written to the store; the first write
// replaces it with the id the store assigns.
inline constexpr ObjectId kUnassignedId = std::numeric_limits<ObjectId>::min();

} // namespace rembrix
