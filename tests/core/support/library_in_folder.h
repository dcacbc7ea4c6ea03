#pragma once

#include "data/library.h"

#include <QString>

#include <memory>

namespace rembrix::testing {

// The library a second process of a store test opens: the default one in `folder`, the
// folder the test named on its command line.
inline std::unique_ptr<Library> libraryInFolder(const char* folder)
{
    const QString directory = QString::fromLocal8Bit(folder);
    return std::make_unique<Library>([directory] { return directory; }, "default");
}

} // namespace rembrix::testing
