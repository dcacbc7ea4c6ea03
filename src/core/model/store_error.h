#pragma once

#include <stdexcept>
#include <string>

namespace rembrix {

// A failure inside the store layer. It never leaves the data layer: DataManager catches
// it and reports a failed result instead.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace rembrix
