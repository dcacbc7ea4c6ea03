#pragma once

#include "cancel_check.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

struct zip;

namespace rembrix {

// A zip file opened for reading. Entries are looked up by their stored name and written
// to a path the caller chooses: a name taken from the archive never decides where a file
// is written. Every failure comes back as a value.
class ZipArchive {
public:
    // What a call failed on, for the caller to word.
    enum class Failure { cannotOpen, missingEntry, tooLarge, cannotRead, cannotWrite, cancelled };

    static std::optional<ZipArchive> open(const QString& path);
    // The archive takes the open descriptor over, and closes it, whether it opens or not.
    static std::optional<ZipArchive> fromDescriptor(int fd);
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    QStringList entryNames() const;
    bool contains(const QString& name) const;

    // Writes the entry to `target`, refusing once more than `maxBytes` have come out,
    // whatever the archive claims its size is. A partial file is removed.
    std::optional<Failure> extract(const QString& name, const QString& target, std::int64_t maxBytes,
                                   const CancelCheck& cancelled = {}) const;
    // The entry's bytes, on the same terms.
    std::variant<QByteArray, Failure> read(const QString& name, std::int64_t maxBytes,
                                           const CancelCheck& cancelled = {}) const;

    // A name that could take a file outside the folder it is extracted to, were it used
    // as a path: absolute, with a drive, with ".." as a part, with a backslash or a NUL.
    static bool isUnsafeName(const QString& name);

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    explicit ZipArchive(zip* archive);

    std::unique_ptr<zip, Closer> archive_;
};

} // namespace rembrix
