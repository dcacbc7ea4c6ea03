#include "zip_archive.h"

#include <QFile>

#include <zip.h>

#include <array>

namespace rembrix {

void ZipArchive::Closer::operator()(zip* archive) const
{
    zip_discard(archive);
}

ZipArchive::ZipArchive(zip* archive) : archive_(archive)
{
}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

namespace {

std::optional<ZipArchive::Failure> copyEntry(zip_file_t* entry, QFile& file, std::int64_t maxBytes)
{
    std::array<char, 64 * 1024> buffer;
    std::int64_t written = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
        if (got < 0)
            return ZipArchive::Failure::cannotRead;
        if (got == 0)
            return std::nullopt;
        written += got;
        if (written > maxBytes)
            return ZipArchive::Failure::tooLarge;
        if (file.write(buffer.data(), got) != got)
            return ZipArchive::Failure::cannotWrite;
    }
}

} // namespace

std::optional<ZipArchive> ZipArchive::open(const QString& path)
{
    int error = 0;
    zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return std::nullopt;
    return ZipArchive(archive);
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(archive_.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

bool ZipArchive::contains(const QString& name) const
{
    return zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

std::optional<ZipArchive::Failure> ZipArchive::extract(const QString& name, const QString& target,
                                                       std::int64_t maxBytes) const
{
    const zip_int64_t index = zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return Failure::missingEntry;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > zip_uint64_t(maxBytes))
        return Failure::tooLarge;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(archive_.get(), zip_uint64_t(index), 0),
                                                            zip_fclose);
    if (!entry)
        return Failure::cannotRead;
    // What comes out of a package only passes through a scratch folder on its way in, so it is
    // not synced to disk; a file left partial by a failure is removed instead.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Failure::cannotWrite;
    const auto failure = copyEntry(entry.get(), file, maxBytes);
    file.close();
    if (failure || file.error() != QFileDevice::NoError) {
        file.remove();
        return failure ? failure : std::optional(Failure::cannotWrite);
    }
    return std::nullopt;
}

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
