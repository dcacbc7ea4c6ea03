#pragma once

#include "collection_schema.h"

#include "model/question.h"

namespace rembrix {

const CollectionSchema<Question>& questionCollection();

qsizetype _questionEstimateSize(const Question& question, const SlotOffsets& offsets);
void _questionSerialize(const Question& question, ByteWriter& writer, const SlotOffsets& offsets);
std::shared_ptr<Question> _questionDeserialize(ObjectId id, const ByteReader& reader,
                                               const SlotOffsets& offsets);
PropertyValue _questionDeserializeProp(const ByteReader& reader, int propertyId, int offset);
ObjectId _questionGetId(const Question& question);
std::vector<LinkAttachment*> _questionGetLinks(Question& question);
void _questionAttach(const StoreCollection& collection, ObjectId id, Question& question);

} // namespace rembrix
