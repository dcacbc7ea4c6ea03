// The list of backup copies and what each holds, read from a copy whose store file is the
// fuzzed bytes, through the same calls the restore dialog makes. Half the inputs come with the
// note a copy is made with; the others are read as copies of older builds, whose store is read
// for the pictures it names.
#include "fuzz_support.h"

#include "data/backups.h"

#include <QDir>

using namespace rembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QDir documents(fuzzing::scratch().path());
    const Backups backups(documents.path(), QStringLiteral("default"));
    const QString copy = QDir(backups.folder()).filePath(QStringLiteral("2026-01-02_030405"));
    if (!QDir().mkpath(copy))
        return 0;
    QFile store(QDir(copy).filePath(QStringLiteral("default.rembrix")));
    if (!store.open(QIODevice::WriteOnly) || store.write(fuzzing::bytesOf(data, size)) != qint64(size))
        return 0;
    store.close();
    QFile note(QDir(copy).filePath(Backups::noteName()));
    if (size % 2 == 0) {
        if (!note.open(QIODevice::WriteOnly) || note.write(R"({"reason":"atStart","subject":""})") <= 0)
            return 0;
        note.close();
    } else {
        note.remove();
    }
    for (const BackupCopy& listed : backups.list())
        backups.countsOf(listed);
    return 0;
}
