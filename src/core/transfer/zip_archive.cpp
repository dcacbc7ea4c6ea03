/*
 * Reads entries of a zip file through libzip, either into a file or into memory. Both ways share
 * one path: the entry is found by name, refused early if its declared size is too large, then
 * copied buffer by buffer while the real size is counted. They differ only in where each buffer
 * goes and in what is cleaned up after a failure. The archive handle and the open entry are both
 * held by owners that close them on every return.
 */
#include "zip_archive.h"

#include <QFile>

#include <zip.h>

#include <array>

#include <unistd.h>

namespace rembrix {

void ZipArchive::Closer::operator()(zip* archive) const
{
    // Discarding closes the archive without writing anything back, which suits one that is only
    // read.
    zip_discard(archive);
}

ZipArchive::ZipArchive(zip* archive) : archive_(archive)
{
}
// A moved-from archive holds a null handle, which its methods would pass straight to libzip, so it
// may only be assigned to or destroyed.
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

namespace {

using EntryFile = std::unique_ptr<zip_file_t, int (*)(zip_file_t*)>;

// Hands the entry's bytes to `write` a buffer at a time, stopping once more than `maxBytes`
// have come out or the user has cancelled.
template <typename Write>
std::optional<ZipArchive::Failure> copyEntry(zip_file_t* entry, std::int64_t maxBytes, const CancelCheck& cancelled,
                                             Write write)
{
    std::array<char, 64 * 1024> buffer;
    std::int64_t written = 0;
    for (;;) {
        // Asked before every read, so a cancel takes effect after at most one more buffer.
        if (isCancelled(cancelled))
            return ZipArchive::Failure::cancelled;
        const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
        if (got < 0)
            return ZipArchive::Failure::cannotRead;
        // Zero bytes mark the end of the entry, the one way out that counts as success.
        if (got == 0)
            return std::nullopt;
        written += got;
        // Checked before the write, so the receiver never gets more than maxBytes. With a limit of
        // 100,000 and full buffers, the first 65,536 bytes are passed on, and the second read
        // brings the count to 131,072 and ends the copy. An entry of exactly maxBytes passes.
        if (written > maxBytes)
            return ZipArchive::Failure::tooLarge;
        if (!write(buffer.data(), got))
            return ZipArchive::Failure::cannotWrite;
    }
}

} // namespace

std::optional<ZipArchive> ZipArchive::open(const QString& path)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks and refuse an archive that fails
    // them.
    zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return std::nullopt;
    return ZipArchive(archive);
}

std::optional<ZipArchive> ZipArchive::fromDescriptor(int fd)
{
    int error = 0;
    zip* archive = zip_fdopen(fd, ZIP_CHECKCONS, &error);
    // libzip takes the descriptor over only when it succeeds; after a failure it is still open and
    // has to be closed here.
    if (!archive) {
        ::close(fd);
        return std::nullopt;
    }
    return ZipArchive(archive);
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // An entry whose name cannot be had is left out, so a position in this list need not be
        // the entry's index in the archive.
        if (const char* name = zip_get_name(archive_.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

bool ZipArchive::contains(const QString& name) const
{
    return zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

namespace {

// The entry opened for reading, refused at once when the archive itself says it is too large.
std::variant<EntryFile, ZipArchive::Failure> openEntry(zip* archive, const QString& name, std::int64_t maxBytes)
{
    const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return ZipArchive::Failure::missingEntry;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size only saves work here. When it is absent or too low the entry still opens,
    // and the count in copyEntry sets the limit.
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > zip_uint64_t(maxBytes))
        return ZipArchive::Failure::tooLarge;
    EntryFile entry(zip_fopen_index(archive, zip_uint64_t(index), 0), zip_fclose);
    if (!entry)
        return ZipArchive::Failure::cannotRead;
    return entry;
}

} // namespace

std::optional<ZipArchive::Failure> ZipArchive::extract(const QString& name, const QString& target,
                                                       std::int64_t maxBytes, const CancelCheck& cancelled) const
{
    // The entry is opened before the target, so a missing or oversized one leaves a file already
    // at `target` untouched. Past this point that file is overwritten, and removed if the copy
    // fails.
    auto entry = openEntry(archive_.get(), name, maxBytes);
    if (const auto* failure = std::get_if<Failure>(&entry))
        return *failure;
    // What comes out of a package only passes through a scratch folder on its way in, so it is
    // not synced to disk; a file left partial by a failure is removed instead.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Failure::cannotWrite;
    const auto failure = copyEntry(std::get<EntryFile>(entry).get(), maxBytes, cancelled,
                                   [&file](const char* data, qint64 size) { return file.write(data, size) == size; });
    // Closing flushes what QFile still buffers, so a full disk may show up only now; the error is
    // therefore looked at after the close.
    file.close();
    if (failure || file.error() != QFileDevice::NoError) {
        file.remove();
        return failure ? failure : std::optional(Failure::cannotWrite);
    }
    return std::nullopt;
}

std::variant<QByteArray, ZipArchive::Failure> ZipArchive::read(const QString& name, std::int64_t maxBytes,
                                                               const CancelCheck& cancelled) const
{
    auto entry = openEntry(archive_.get(), name, maxBytes);
    if (const auto* failure = std::get_if<Failure>(&entry))
        return *failure;
    QByteArray bytes;
    // The array grows with the bytes that really arrive, not by the declared size, and a failure
    // drops what was gathered.
    const auto failure
        = copyEntry(std::get<EntryFile>(entry).get(), maxBytes, cancelled, [&bytes](const char* data, qint64 size) {
              bytes.append(data, size);
              return true;
          });
    if (failure)
        return *failure;
    return bytes;
}

// Names are split at "/" and ".." counts only as a whole part: "a/../b" is unsafe, "a..b" is not.
// A colon in second place is refused after any character, not just a letter. The extraction does
// not call this; it is for callers that build a path from a name.
bool ZipArchive::isUnsafeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return true;
    if (name.size() >= 2 && name[1] == u':')
        return true;
    const QStringList parts = name.split(u'/');
    return parts.contains(QStringLiteral(".."));
}

} // namespace rembrix
