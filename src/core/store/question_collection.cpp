/*
 * Turns Question objects into store records and back, and describes the collection they belong to.
 * The schema returned at the end bundles the description with the functions above it as callbacks.
 * The enum numbers the properties, the description lists them in the same order, and the functions
 * use that number to look up a slot in the offsets they are given. The link to the test stays out
 * of the record: `serialize` writes properties alone, and `attach` connects the link to the
 * backend.
 */
#include "question_collection.h"

#include "model/test.h"

namespace rembrix {

namespace {

// Property ids follow the names' order; "verbatim" came last, and records written before it
// read it as absent, so as off.
enum Property { allowedMistakes, answer, archived, images, order, question, verbatim };

// Turns the unassigned-id marker into 0 and lets other values through, so 3 stays 3. It is applied
// to `allowedMistakes` but not to `order`, which is handed on as read.
std::int64_t longOrZero(std::int64_t value)
{
    return value == kUnassignedId ? 0 : value;
}

CollectionDescription description()
{
    // A property's position here must equal its enum value: `answer` is second in both, so
    // `offsets[answer]` is entry 1. Reordering one without the other would read and write the
    // wrong slots.
    return {
        .name = QStringLiteral("Question"),
        .id = -6819722535046815095,
        .properties = {{"allowedMistakes", PropertyType::longInteger},
                       {"answer", PropertyType::string},
                       {"archived", PropertyType::boolean},
                       {"images", PropertyType::stringList},
                       {"order", PropertyType::longInteger},
                       {"question", PropertyType::string},
                       {"verbatim", PropertyType::boolean}},
        .links = {{.name = QStringLiteral("test"),
                   .id = -4427998529224809548,
                   .target = QStringLiteral("Test"),
                   .single = true}},
    };
}

qsizetype estimateSize(const Question& card, const SlotOffsets& offsets)
{
    // Allows three bytes per UTF-16 unit, the most UTF-8 needs, plus three for each string and for
    // the list itself. Images named "a.png" and "bc.png" give 3 + 6 + 15 + 18 = 42.
    qsizetype imageBytes = 3 + 3 * card.images().size();
    for (const QString& name : card.images())
        imageBytes += 3 * name.size();
    return offsets.staticSize + (3 + 3 * card.answer().size()) + imageBytes + (3 + 3 * card.question().size());
}

void serialize(const Question& card, ByteWriter& writer, const SlotOffsets& offsets)
{
    writer.writeLong(offsets[allowedMistakes], card.allowedMistakes());
    writer.writeString(offsets[answer], card.answer());
    writer.writeBool(offsets[archived], card.archived());
    writer.writeStringList(offsets[images], card.images());
    writer.writeLong(offsets[order], card.order());
    writer.writeString(offsets[question], card.question());
    writer.writeBool(offsets[verbatim], card.verbatim());
}

std::shared_ptr<Question> deserialize(ObjectId id, const ByteReader& reader, const SlotOffsets& offsets)
{
    auto card = std::make_shared<Question>(reader.readString(offsets[answer]).value_or(QString()),
                                           reader.readStringList(offsets[images]).value_or(QStringList()),
                                           reader.readLong(offsets[order]),
                                           reader.readString(offsets[question]).value_or(QString()),
                                           QuestionExtras{
                                               .allowedMistakes = longOrZero(reader.readLong(offsets[allowedMistakes])),
                                               .archived = reader.readBool(offsets[archived]).value_or(false),
                                               .verbatim = reader.readBool(offsets[verbatim]).value_or(false),
                                           });
    card->setId(id);
    return card;
}

// Reads a single property without building a Question. Its fallbacks must match those in
// `deserialize`, or one record would yield two different values.
PropertyValue deserializeProperty(const ByteReader& reader, int propertyId, int offset)
{
    switch (propertyId) {
    case allowedMistakes: return longOrZero(reader.readLong(offset));
    case answer:
    case question: return reader.readString(offset).value_or(QString());
    case archived:
    case verbatim: return reader.readBool(offset).value_or(false);
    case images: return reader.readStringList(offset).value_or(QStringList());
    case order: return reader.readLong(offset);
    default: throwUnknownProperty(propertyId);
    }
}

void attach(const StoreCollection& collection, ObjectId id, Question& card)
{
    card.setId(id);
    card.test().attach(collection.backend, collection.link(QStringLiteral("Test"), QStringLiteral("test")), id);
}

} // namespace

// Built on the first call and shared afterwards; C++ makes that first call safe from several
// threads.
const CollectionSchema<Question>& questionCollection()
{
    // Positional, in the order CollectionSchema lists them: each callback's type differs.
    static const CollectionSchema<Question> schema{description(), estimateSize,        serialize,
                                                   deserialize,   deserializeProperty, attach};
    return schema;
}

} // namespace rembrix
