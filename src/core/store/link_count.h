#pragma once

#include "model/object_id.h"

#include <cstdint>

namespace rembrix {

// How many times an object is the target of a link.
struct LinkCount {
    ObjectId target;
    std::int64_t count;

    bool operator==(const LinkCount&) const = default;
};

} // namespace rembrix
