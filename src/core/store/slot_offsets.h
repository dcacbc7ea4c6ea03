#pragma once

#include <vector>

namespace rembrix {

// Where each property's slot lies in a record's static section, in property-id order,
// followed by the static size S. Assigned by the store, never computed by a collection.
struct SlotOffsets {
    std::vector<int> offsets;
    int staticSize = 2;

    int operator[](int propertyId) const { return offsets.at(propertyId); }
};

} // namespace rembrix
