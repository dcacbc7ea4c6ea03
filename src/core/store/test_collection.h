#pragma once

#include "collection_schema.h"

#include "model/test.h"

namespace rembrix {

const CollectionSchema<Test>& testCollection();

qsizetype _testEstimateSize(const Test& test, const SlotOffsets& offsets);
void _testSerialize(const Test& test, ByteWriter& writer, const SlotOffsets& offsets);
std::shared_ptr<Test> _testDeserialize(ObjectId id, const ByteReader& reader, const SlotOffsets& offsets);
PropertyValue _testDeserializeProp(const ByteReader& reader, int propertyId, int offset);
ObjectId _testGetId(const Test& test);
std::vector<LinkAttachment*> _testGetLinks(Test& test);
void _testAttach(const StoreCollection& collection, ObjectId id, Test& test);

} // namespace rembrix
