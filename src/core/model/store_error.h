#pragma once

#include <stdexcept>
#include <string>

namespace rembrix {

// A failure inside the store layer. The library's operations catch it and give a failed
// result instead; only reading a link set that is not loaded yet (its size or its values)
// throws it to the reader, who must be ready for it.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message) : std::runtime_error(message) { }
};

} // namespace rembrix
