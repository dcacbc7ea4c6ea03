/*
 * Opens and reads files under a size cap, working from one descriptor throughout. open vets the
 * descriptor and passes its ownership to the caller; readAll hands it to a QFile and reads in
 * slices, checking for a cancel and for the cap as it goes. Both report trouble as a Problem,
 * which failureOf turns into the message for the user.
 */
#include "outside_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rembrix {

namespace {

// Read a slice at a time, so that a cancel is seen while a large file is read.
constexpr std::int64_t kSlice = std::int64_t(1) << 20;

QString sizeInWords(std::int64_t bytes)
{
    return QLocale(QLocale::Japanese).toString(double(bytes) / double(1 << 20), 'f', 0) + QStringLiteral(" MiB");
}

} // namespace

// O_NOCTTY matters because a terminal is opened before it can be refused: it must not become the
// controlling terminal. Each refusal after the open closes the descriptor.
std::variant<int, OutsideFile::Problem> OutsideFile::open(const QString& path, std::int64_t maxBytes)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Problem::cannotOpen;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Problem::notRegular;
    }
    // A file of exactly maxBytes is accepted.
    if (status.st_size > maxBytes) {
        ::close(fd);
        return Problem::tooLarge;
    }
    // Reads of a regular file never block; the flag is cleared all the same for whoever reads it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::variant<QByteArray, OutsideFile::Problem> OutsideFile::readAll(const QString& path, std::int64_t maxBytes,
                                                                    const CancelCheck& cancelled)
{
    const auto opened = open(path, maxBytes);
    if (const auto* problem = std::get_if<Problem>(&opened))
        return *problem;
    QFile file;
    // AutoCloseHandle makes the QFile close the descriptor on every later return; until this open
    // succeeds, closing it is left to us.
    if (!file.open(std::get<int>(opened), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(std::get<int>(opened));
        return Problem::cannotOpen;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()));
    for (;;) {
        if (isCancelled(cancelled))
            return Problem::cancelled;
        const QByteArray slice = file.read(kSlice);
        // A failed read also gives an empty slice, so without this check first it would pass for
        // the end of the file.
        if (file.error() != QFileDevice::NoError)
            return Problem::cannotRead;
        if (slice.isEmpty())
            return bytes;
        // The size seen at opening may be out of date if the file has grown. Checking before
        // appending keeps the result within the cap.
        if (bytes.size() + slice.size() > maxBytes)
            return Problem::tooLarge;
        bytes += slice;
    }
}

TransferFailure OutsideFile::failureOf(Problem problem, const QString& path, std::int64_t maxBytes)
{
    const QString name = QFileInfo(path).fileName();
    switch (problem) {
    case Problem::notRegular:
        return TransferFailure::ofFile(QStringLiteral("「%1」は普通のファイルではないので読めません").arg(name));
    case Problem::tooLarge:
        // Both values are filled in by one arg call, so a "%2" in a file name stays as it is.
        return TransferFailure::ofFile(
            QStringLiteral("ファイル「%1」は大きすぎます（%2 まで）").arg(name, sizeInWords(maxBytes)));
    case Problem::cannotRead: return TransferFailure::ofFile(QStringLiteral("ファイル「%1」を読めません").arg(name));
    case Problem::cancelled: return TransferFailure::ofFile(QStringLiteral("読み込みを取り消しました"));
    case Problem::cannotOpen: break;
    }
    return TransferFailure::ofFile(QStringLiteral("ファイル「%1」を開けません").arg(name));
}

} // namespace rembrix
