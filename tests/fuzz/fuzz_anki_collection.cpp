// A package's collection, the untrusted SQLite file: the fuzzed bytes are the collection of an
// otherwise well-formed package, so that every run reaches the database.
#include "fuzz_support.h"

#include "transfer/anki_package_reader.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

using namespace rembrix;

namespace {

bool writePackage(const QString& path, const QByteArray& collection)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    void* copy = collection.isEmpty() ? nullptr : std::malloc(std::size_t(collection.size()));
    if (copy)
        std::memcpy(copy, collection.constData(), std::size_t(collection.size()));
    zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(collection.size()), 1);
    if (!source || zip_file_add(archive, "collection.anki21", source, 0) < 0) {
        zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    // Stored, not compressed: the run goes to the reader rather than to deflate.
    zip_set_file_compression(archive, 0, ZIP_CM_STORE, 0);
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::scratch().filePath(QStringLiteral("collection.apkg"));
    if (writePackage(path, fuzzing::bytesOf(data, size)))
        AnkiPackageReader::readFile(path);
    return 0;
}
