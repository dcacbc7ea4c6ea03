#pragma once

namespace rembrix {

enum class PropertyType { boolean, longInteger, dateTime, string, stringList };

// Bytes a property of this type takes in the static section of a record.
constexpr int slotWidth(PropertyType type)
{
    switch (type) {
    case PropertyType::boolean: return 1;
    case PropertyType::longInteger:
    case PropertyType::dateTime: return 8;
    case PropertyType::string:
    case PropertyType::stringList: return 3;
    }
    return 0;
}

} // namespace rembrix
