// The store's record decoder over any bytes: a store file may be damaged or made by anyone, so
// a record read from it either decodes or throws StoreError.
#include "fuzz_support.h"

#include "model/question.h"
#include "model/store_error.h"
#include "store/byte_reader.h"
#include "store/question_collection.h"

using namespace rembrix;

namespace {

// The layout this build gives a card: its properties' slots one after another.
SlotOffsets cardLayout()
{
    SlotOffsets layout;
    int offset = 2;
    for (const PropertyDescription& property : questionCollection().description.properties) {
        layout.offsets.push_back(offset);
        offset += slotWidth(property.type);
    }
    layout.staticSize = offset;
    return layout;
}

constexpr PropertyType kTypes[] = {PropertyType::boolean, PropertyType::longInteger, PropertyType::dateTime,
                                   PropertyType::string, PropertyType::stringList};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const SlotOffsets layout = cardLayout();
    const QByteArray bytes = fuzzing::bytesOf(data, size);
    try {
        const ByteReader reader(bytes);
        try {
            questionCollection().deserialize(1, reader, layout);
        } catch (const StoreError&) {
        }
        // Every slot the record claims, read as every type.
        for (int offset = 2; offset < std::min(reader.staticSize(), 64); ++offset) {
            for (const PropertyType type : kTypes) {
                try {
                    reader.rawValue(offset, type);
                    reader.readBool(offset);
                    reader.readLong(offset);
                    reader.readDateTime(offset);
                    reader.readString(offset);
                    reader.readStringList(offset);
                } catch (const StoreError&) {
                }
            }
        }
    } catch (const StoreError&) {
    }
    return 0;
}
