/*
 * Gives access to the one shared schema of the Record collection.
 */
#pragma once

#include "collection_schema.h"

#include "model/record.h"

namespace rembrix {

const CollectionSchema<Record>& recordCollection();

} // namespace rembrix
