#pragma once

#include <QString>

namespace rembrix::bench {

struct LibraryShape {
    int tests = 0;
    int cardsPerTest = 0;
    int recordsPerTest = 0;
};

// The default library ("default", or another instance of that name) in `documents`, written
// straight through the store's write transactions: `tests` tests, each with its cards and its
// runs (every run links some of the test's cards as right and some as missed). Returns false
// when anything could not be written.
bool writeLibrary(const QString& documents, const LibraryShape& shape,
                  const QString& instanceName = QStringLiteral("default"));

} // namespace rembrix::bench
