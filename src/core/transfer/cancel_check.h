#pragma once

#include <functional>

namespace rembrix {

// Asked now and then by a reader that may take a while (a large file, a package's database):
// true once the user has cancelled, and the reader then stops without a result. An empty
// check never cancels.
using CancelCheck = std::function<bool()>;

inline bool isCancelled(const CancelCheck& cancelled)
{
    return cancelled && cancelled();
}

} // namespace rembrix
