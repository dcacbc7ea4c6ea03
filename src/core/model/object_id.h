#pragma once

#include <cstdint>
#include <limits>

namespace rembrix {

using ObjectId = std::int64_t;

// Carried by every object that has never been written to the store.
inline constexpr ObjectId kUnassignedId = std::numeric_limits<ObjectId>::min();

// Ids the store assigns are positive. A new object that is being written carries a
// negative stand-in until its write has committed and the store has given it its id, so
// that links written in the same transaction can name it.
constexpr bool isProvisionalId(ObjectId id)
{
    return id < 0 && id != kUnassignedId;
}

// Whether the store gave the id out: the object has been written.
constexpr bool isStoredId(ObjectId id)
{
    return id > 0;
}

} // namespace rembrix
