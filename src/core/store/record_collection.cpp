#include "record_collection.h"

#include "model/question.h"
#include "model/test.h"

namespace rembrix {

namespace {

enum Property { testMode, time };

Instant timeOrEpoch(const ByteReader& reader, int offset)
{
    return reader.readDateTime(offset).value_or(instantFromMicroseconds(0));
}

} // namespace

const CollectionSchema<Record>& recordCollection()
{
    static const CollectionSchema<Record> schema{
        .description = {
            .name = "Record",
            .id = -5560585825827271694,
            .properties = {{"testMode", PropertyType::longInteger},
                           {"time", PropertyType::dateTime}},
            .links = {{.name = "test", .id = 2239523053908241963, .target = "Test", .single = true},
                      {.name = "correctQuestions", .id = -5384535177894071325, .target = "Question"},
                      {.name = "incorrectQuestions", .id = 5700770298333593106, .target = "Question"}},
        },
        .estimateSize = _recordEstimateSize,
        .serialize = _recordSerialize,
        .deserialize = _recordDeserialize,
        .deserializeProp = _recordDeserializeProp,
        .getId = _recordGetId,
        .getLinks = _recordGetLinks,
        .attach = _recordAttach,
    };
    return schema;
}

qsizetype _recordEstimateSize(const Record&, const SlotOffsets& offsets)
{
    return offsets.staticSize;
}

void _recordSerialize(const Record& record, ByteWriter& writer, const SlotOffsets& offsets)
{
    writer.writeLong(offsets[testMode], record.testMode());
    writer.writeDateTime(offsets[time], record.time());
}

std::shared_ptr<Record> _recordDeserialize(ObjectId id, const ByteReader& reader, const SlotOffsets& offsets)
{
    auto record = std::make_shared<Record>(reader.readLong(offsets[testMode]),
                                           timeOrEpoch(reader, offsets[time]));
    record->setId(id);
    return record;
}

PropertyValue _recordDeserializeProp(const ByteReader& reader, int propertyId, int offset)
{
    switch (propertyId) {
    case testMode: return reader.readLong(offset);
    case time: return timeOrEpoch(reader, offset);
    default: throwUnknownProperty(propertyId);
    }
}

ObjectId _recordGetId(const Record& record)
{
    return record.id();
}

std::vector<LinkAttachment*> _recordGetLinks(Record& record)
{
    return {&record.test(), &record.correctQuestions(), &record.incorrectQuestions()};
}

void _recordAttach(const StoreCollection& collection, ObjectId id, Record& record)
{
    record.setId(id);
    record.test().attach(collection.backend, {collection.name, QStringLiteral("Test"), QStringLiteral("test")}, id);
    record.correctQuestions().attach(collection.backend, {collection.name, QStringLiteral("Question"), QStringLiteral("correctQuestions")}, id);
    record.incorrectQuestions().attach(collection.backend, {collection.name, QStringLiteral("Question"), QStringLiteral("incorrectQuestions")}, id);
}

} // namespace rembrix
