/*
 * Turns Record objects into store records and back, and describes their collection with its three
 * links. A record holds just the mode and the time; the test and the two question lists are links,
 * which `serialize` does not write and `attach` connects to the backend. The schema returned at
 * the end hands these functions out as callbacks.
 */
#include "record_collection.h"

#include "model/question.h"
#include "model/test.h"

namespace rembrix {

namespace {

// These values index the slot offsets, so they must follow the order of the properties in
// `description`.
enum Property { testMode, time };

// An absent time becomes the epoch, in whole objects and single properties alike.
Instant timeOrEpoch(const ByteReader& reader, int offset)
{
    return reader.readDateTime(offset).value_or(instantFromMicroseconds(0));
}

CollectionDescription description()
{
    return {
        .name = QStringLiteral("Record"),
        .id = -5560585825827271694,
        .properties = {{"testMode", PropertyType::longInteger}, {"time", PropertyType::dateTime}},
        .links = {{.name = QStringLiteral("test"),
                   .id = 2239523053908241963,
                   .target = QStringLiteral("Test"),
                   .single = true},
                  {.name = QStringLiteral("correctQuestions"),
                   .id = -5384535177894071325,
                   .target = QStringLiteral("Question")},
                  {.name = QStringLiteral("incorrectQuestions"),
                   .id = 5700770298333593106,
                   .target = QStringLiteral("Question")}},
    };
}

// Both properties have a fixed width of 8 bytes, so nothing is added to the static size and the
// object itself is not looked at.
qsizetype estimateSize(const Record&, const SlotOffsets& offsets)
{
    return offsets.staticSize;
}

void serialize(const Record& record, ByteWriter& writer, const SlotOffsets& offsets)
{
    writer.writeLong(offsets[testMode], record.testMode());
    writer.writeDateTime(offsets[time], record.time());
}

std::shared_ptr<Record> deserialize(ObjectId id, const ByteReader& reader, const SlotOffsets& offsets)
{
    auto record = std::make_shared<Record>(reader.readLong(offsets[testMode]), timeOrEpoch(reader, offsets[time]));
    record->setId(id);
    return record;
}

PropertyValue deserializeProperty(const ByteReader& reader, int propertyId, int offset)
{
    switch (propertyId) {
    case testMode: return reader.readLong(offset);
    case time: return timeOrEpoch(reader, offset);
    default: throwUnknownProperty(propertyId);
    }
}

void attach(const StoreCollection& collection, ObjectId id, Record& record)
{
    record.setId(id);
    record.test().attach(collection.backend, collection.link(QStringLiteral("Test"), QStringLiteral("test")), id);
    // Both question links target the same collection, so the link name alone tells them apart.
    record.correctQuestions().attach(
        collection.backend, collection.link(QStringLiteral("Question"), QStringLiteral("correctQuestions")), id);
    record.incorrectQuestions().attach(
        collection.backend, collection.link(QStringLiteral("Question"), QStringLiteral("incorrectQuestions")), id);
}

} // namespace

// One instance, created on first use, serves all callers for the life of the program.
const CollectionSchema<Record>& recordCollection()
{
    // Positional, in the order CollectionSchema lists them: each callback's type differs.
    static const CollectionSchema<Record> schema{description(), estimateSize,        serialize,
                                                 deserialize,   deserializeProperty, attach};
    return schema;
}

} // namespace rembrix
