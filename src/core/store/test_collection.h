/*
 * Declares access to the single Test schema that schemaOf<Test>() returns.
 */
#pragma once

#include "collection_schema.h"

#include "model/test.h"

namespace rembrix {

const CollectionSchema<Test>& testCollection();

} // namespace rembrix
