// An Anki package as a whole: the zip, its media list, its pictures and its collection.
#include "fuzz_support.h"

#include "transfer/anki_package_reader.h"

using namespace rembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::fileWith(QStringLiteral("deck.apkg"), fuzzing::bytesOf(data, size));
    if (!path.isEmpty())
        AnkiPackageReader::readFile(path);
    return 0;
}
