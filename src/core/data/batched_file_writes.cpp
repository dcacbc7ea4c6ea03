#include "batched_file_writes.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace rembrix {

namespace {

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size_t(size));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= put;
    }
    return true;
}

bool copyByReading(int from, int to)
{
    std::array<char, 128 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer.data(), got))
            return false;
    }
}

// In the kernel, without passing the bytes through this process; by reading and writing
// where the file systems cannot do that.
bool copyContents(int from, int to, off_t size)
{
    off_t left = size;
    while (left > 0) {
        const ssize_t moved = ::copy_file_range(from, nullptr, to, nullptr, size_t(left), 0);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0 && left == size)
            return copyByReading(from, to);
        if (moved < 0)
            return false;
        if (moved == 0)
            break; // the file shrank while it was copied; the rest is read below
        left -= moved;
    }
    return copyByReading(from, to);
}

bool syncDescriptorOf(const QString& path, int flags, int (*sync)(int))
{
    const Descriptor descriptor{::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC)};
    return descriptor.fd >= 0 && sync(descriptor.fd) == 0;
}

} // namespace

bool BatchedFileWrites::copyStarted(const QString& from, const QString& to)
{
    const QByteArray target = QFile::encodeName(to);
    const Descriptor source{::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC)};
    struct stat status { };
    if (source.fd < 0 || ::fstat(source.fd, &status) != 0)
        return false;
    const Descriptor copy{::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 0777)};
    if (copy.fd < 0)
        return false;
    if (!copyContents(source.fd, copy.fd, status.st_size)) {
        ::unlink(target.constData());
        return false;
    }
    // Only a hint to the kernel: the sync that follows the batch is what waits for the disk.
    ::sync_file_range(copy.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

bool BatchedFileWrites::syncFileSystemOf(const QString& path)
{
    return syncDescriptorOf(path, O_RDONLY, ::syncfs);
}

bool BatchedFileWrites::syncFolder(const QString& path)
{
    return syncDescriptorOf(path, O_RDONLY | O_DIRECTORY, ::fsync);
}

bool BatchedFileWrites::syncFile(const QString& path)
{
    return syncDescriptorOf(path, O_RDONLY, ::fdatasync);
}

bool BatchedFileWrites::renameOver(const QString& from, const QString& to)
{
    // rename(2) replaces an existing target atomically, which QFile::rename refuses to do.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace rembrix
