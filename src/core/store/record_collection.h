#pragma once

#include "collection_schema.h"

#include "model/record.h"

namespace rembrix {

const CollectionSchema<Record>& recordCollection();

qsizetype _recordEstimateSize(const Record& record, const SlotOffsets& offsets);
void _recordSerialize(const Record& record, ByteWriter& writer, const SlotOffsets& offsets);
std::shared_ptr<Record> _recordDeserialize(ObjectId id, const ByteReader& reader, const SlotOffsets& offsets);
PropertyValue _recordDeserializeProp(const ByteReader& reader, int propertyId, int offset);
ObjectId _recordGetId(const Record& record);
std::vector<LinkAttachment*> _recordGetLinks(Record& record);
void _recordAttach(const StoreCollection& collection, ObjectId id, Record& record);

} // namespace rembrix
