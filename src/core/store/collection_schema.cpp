/*
 * Finds links and properties by scanning for an exact name; a miss yields null or -1.
 */
#include "collection_schema.h"

#include "model/store_error.h"

namespace rembrix {

// The result points into `links`, so it lasts only while that vector stays unchanged.
const LinkDescription* CollectionDescription::link(const QString& linkName) const
{
    for (const LinkDescription& candidate : links) {
        if (candidate.name == linkName)
            return &candidate;
    }
    return nullptr;
}

int CollectionDescription::propertyId(const QString& propertyName) const
{
    for (int i = 0; i < int(properties.size()); ++i) {
        if (properties[i].name == propertyName)
            return i;
    }
    // ObjectStore::unknownSlots relies on a miss being negative, since 0 is a valid id.
    return -1;
}

void throwUnknownProperty(int propertyId)
{
    throw StoreError("Unknown property with id " + std::to_string(propertyId));
}

} // namespace rembrix
