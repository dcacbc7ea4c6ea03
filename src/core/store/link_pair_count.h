#pragma once

#include <cstdint>

namespace rembrix {

// How many targets two links of one object have, in the order the links were asked for.
struct LinkPairCount {
    std::int64_t first = 0;
    std::int64_t second = 0;

    bool operator==(const LinkPairCount&) const = default;
};

} // namespace rembrix
