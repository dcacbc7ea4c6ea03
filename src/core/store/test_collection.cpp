/*
 * Describes how a Test is laid out in the store and converts it to and from a record's bytes. The
 * functions here are bundled into one CollectionSchema, which Store and WriteTransaction reach
 * through schemaOf<Test>(). On a write, estimateSize sizes the buffer, serialize fills it and
 * attach binds the links; on a read, deserialize builds the object and attach follows.
 */
#include "test_collection.h"

#include "model/question.h"
#include "model/record.h"

namespace rembrix {

namespace {

// Property ids follow the names' order, so a new property may fall between older ones;
// the file keeps each slot by name, so records written before it read it as absent.
enum Property { allowError, flipTerms, hashCode, ignoreKana, ignoreWidth, lastTestDate, order, title };

CollectionDescription description()
{
    // The properties stand in the same order as the enum Property, whose values index the slot
    // offsets: title is 7 in the enum and at index 7 here. Both links are backlinks of "test", so
    // serialize writes nothing for them.
    return {
        .name = QStringLiteral("Test"),
        .id = -5479267249076327074,
        .properties = {{"allowError", PropertyType::boolean},
                       {"flipTerms", PropertyType::boolean},
                       {"hashCode", PropertyType::longInteger},
                       {"ignoreKana", PropertyType::boolean},
                       {"ignoreWidth", PropertyType::boolean},
                       {"lastTestDate", PropertyType::dateTime},
                       {"order", PropertyType::longInteger},
                       {"title", PropertyType::string}},
        .indexes = {{.name = QStringLiteral("lastTestDate"), .id = 8519310673598575799, .property = "lastTestDate"}},
        .links = {{.name = QStringLiteral("questions"),
                   .id = 7337840743230316860,
                   .target = QStringLiteral("Question"),
                   .backlinkOf = QStringLiteral("test")},
                  {.name = QStringLiteral("records"),
                   .id = 2446410030340982192,
                   .target = QStringLiteral("Record"),
                   .backlinkOf = QStringLiteral("test")}},
    };
}

qsizetype estimateSize(const Test& test, const SlotOffsets& offsets)
{
    // UTF-8 needs at most three bytes per UTF-16 unit, as a surrogate pair takes four for two
    // units. A title of 10 units gives staticSize + 33.
    return offsets.staticSize + 3 + 3 * test.title().size();
}

void serialize(const Test& test, ByteWriter& writer, const SlotOffsets& offsets)
{
    writer.writeBool(offsets[allowError], test.allowError());
    writer.writeBool(offsets[flipTerms], test.flipTerms());
    // Taken from identityHash() on each write; deserialize does not read it back.
    writer.writeLong(offsets[hashCode], test.identityHash());
    writer.writeBool(offsets[ignoreKana], test.ignoreKana());
    writer.writeBool(offsets[ignoreWidth], test.ignoreWidth());
    writer.writeDateTime(offsets[lastTestDate], test.lastTestDate());
    writer.writeLong(offsets[order], test.order());
    writer.writeString(offsets[title], test.title());
}

std::shared_ptr<Test> deserialize(ObjectId id, const ByteReader& reader, const SlotOffsets& offsets)
{
    // A flag absent from the record becomes false and an absent title becomes empty. The flags are
    // named in the order TestFlags declares them, as designated initializers require.
    auto test
        = std::make_shared<Test>(reader.readLong(offsets[order]), reader.readString(offsets[title]).value_or(QString()),
                                 TestFlags{
                                     .allowError = reader.readBool(offsets[allowError]).value_or(false),
                                     .flipTerms = reader.readBool(offsets[flipTerms]).value_or(false),
                                     .ignoreWidth = reader.readBool(offsets[ignoreWidth]).value_or(false),
                                     .ignoreKana = reader.readBool(offsets[ignoreKana]).value_or(false),
                                 });
    test->setLastTestDate(reader.readDateTime(offsets[lastTestDate]));
    test->setId(id);
    return test;
}

// Reads one property without building a Test, at an offset the caller has already looked up. An
// absent date gives an empty PropertyValue, while an absent flag gives false and an absent title
// an empty string.
PropertyValue deserializeProperty(const ByteReader& reader, int propertyId, int offset)
{
    switch (propertyId) {
    case allowError:
    case flipTerms:
    case ignoreKana:
    case ignoreWidth: return reader.readBool(offset).value_or(false);
    case hashCode:
    case order: return reader.readLong(offset);
    case lastTestDate: {
        const auto date = reader.readDateTime(offset);
        return date ? PropertyValue(*date) : PropertyValue();
    }
    case title: return reader.readString(offset).value_or(QString());
    default: throwUnknownProperty(propertyId);
    }
}

void attach(const StoreCollection& collection, ObjectId id, Test& test)
{
    test.setId(id);
    test.questions().attach(collection.backend,
                            collection.link(QStringLiteral("Question"), QStringLiteral("questions")), id);
    test.records().attach(collection.backend, collection.link(QStringLiteral("Record"), QStringLiteral("records")), id);
}

} // namespace

// Built on the first call and kept until the program ends, so references to it stay valid; C++
// makes that first call safe from several threads.
const CollectionSchema<Test>& testCollection()
{
    // Positional, in the order CollectionSchema lists them: each callback's type differs.
    static const CollectionSchema<Test> schema{description(), estimateSize,        serialize,
                                               deserialize,   deserializeProperty, attach};
    return schema;
}

} // namespace rembrix
