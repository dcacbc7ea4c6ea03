#pragma once

#include "property_type.h"

#include <vector>

namespace rembrix {

// Where each property's slot lies in a record's static section, in property-id order,
// followed by the static size S. Assigned by the store, never computed by a collection.
struct SlotOffsets {
    // A slot the file describes for a property this build does not know (one written by
    // a newer build), whose value is carried over when a record is written back.
    struct UnknownSlot {
        int offset;
        PropertyType type;
    };

    std::vector<int> offsets;
    int staticSize = 2;
    std::vector<UnknownSlot> unknown;

    int operator[](int propertyId) const { return offsets.at(propertyId); }
};

} // namespace rembrix
