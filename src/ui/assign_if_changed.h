#pragma once

#include <utility>

namespace rembrix {

// Stores `value` in `field` and says whether that changed it. A property's setter signals its
// change only then: QML runs every binding on the property again for each signal, even when
// the value stayed the same.
template <typename Field, typename Value>
bool assignIfChanged(Field& field, Value&& value)
{
    if (field == value)
        return false;
    field = std::forward<Value>(value);
    return true;
}

} // namespace rembrix
