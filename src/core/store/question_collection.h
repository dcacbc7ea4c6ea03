/*
 * Gives access to the one shared schema of the Question collection.
 */
#pragma once

#include "collection_schema.h"

#include "model/question.h"

namespace rembrix {

const CollectionSchema<Question>& questionCollection();

} // namespace rembrix
