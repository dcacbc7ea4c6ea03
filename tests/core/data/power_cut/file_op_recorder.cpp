// A preloaded library that writes down every file operation a process makes under one folder,
// so that a power-cut test can rebuild what a disk may hold after a cut at any point.
//
// REMBRIX_RECORD_ROOT names the folder and REMBRIX_RECORD_LOG the log file (outside it). When
// loaded, the library first writes the folder as it is (every name, every file's bytes), then one
// line per operation that changes it or makes it durable, in the order the calls returned; the
// calls are made one at a time under a lock, so that order is the order the kernel saw them in.
// Files are named by inode number, as a write or a sync reaches them through a descriptor. Lines
// are tab-separated, paths relative to the folder and last on the line, bytes in hex:
//
//   dir <inode> <path>                a folder that is there at the start, or mkdir
//   file <inode> <path> <bytes>       a file that is there at the start
//   recording                         the end of what was there at the start
//   create <inode> <path>             open(O_CREAT) that made a new file
//   anon <inode>                      open(O_TMPFILE): a file without a name yet
//   link <inode> <path>               a new name for a file (link, linkat)
//   write <inode> <offset> <bytes>    write, pwrite, writev, copy_file_range, sendfile
//   size <inode> <size>               ftruncate, truncate, O_TRUNC, fallocate that grows the file
//   fsync <inode>                     fsync or fdatasync of a file or a folder
//   syncfs                            syncfs or sync
//   rename <from> <to>                rename, renameat, renameat2
//   unlink <path> / rmdir <path>
//   mark <text>                       written by the recorded program (rembrix_record_mark)
//
// SQLite's "-shm" file is left out: it is written through a mapping and rebuilt on opening.
// FICLONE is refused under the folder, so that a copy's bytes pass through calls seen here.
//
// Under AddressSanitizer the library is preloaded after the sanitizer's runtime: each of ASan's
// interceptors then finds the call here as its "real" function, and this library finds libc's.
#undef _FILE_OFFSET_BITS // both the plain and the "64" names are defined below, one for each

#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kMaxTracked = 65536;

struct Recorder {
    std::string root;
    int log = -1;
    std::recursive_mutex lock;
    // The inode behind each descriptor open under the folder; 0 for the others.
    std::vector<ino_t> inodes = std::vector<ino_t>(kMaxTracked, 0);
};

std::atomic<Recorder*> recorder{nullptr};

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// libc's (or the sanitizer's) function of the same name and type as ours.
#define REAL(name, type) static const auto real_##name = real<type>(#name)

void writeLog(Recorder& r, const std::string& line)
{
    REAL(write, ssize_t(*)(int, const void*, size_t));
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t put = real_write(r.log, data, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            std::abort(); // a log with a hole would rebuild states that never were
        data += put;
        left -= size_t(put);
    }
}

std::string hex(const void* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = digits[b[i] >> 4];
        text[2 * i + 1] = digits[b[i] & 15];
    }
    return text;
}

std::string normalized(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

std::string pathOfDescriptor(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t size = readlink(link, target, sizeof target - 1);
    return size < 0 ? std::string() : std::string(target, size_t(size));
}

std::string absolute(int dirfd, const char* path)
{
    if (!path)
        return {};
    if (path[0] == '/')
        return normalized(path);
    std::string base;
    if (dirfd == AT_FDCWD) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return {};
        base = cwd;
    } else {
        base = pathOfDescriptor(dirfd);
    }
    return normalized(base + "/" + path);
}

bool endsWith(const std::string& text, const char* tail)
{
    const size_t size = std::strlen(tail);
    return text.size() >= size && text.compare(text.size() - size, size, tail) == 0;
}

// The path inside the recorded folder ("." for the folder itself); empty when it is outside
// the folder or left out.
std::string inside(const Recorder& r, const std::string& path)
{
    std::string relative;
    if (path == r.root)
        relative = ".";
    else if (path.size() > r.root.size() && path.compare(0, r.root.size(), r.root) == 0 && path[r.root.size()] == '/')
        relative = path.substr(r.root.size() + 1);
    return endsWith(relative, "-shm") ? std::string() : relative;
}

ino_t inodeOf(int fd)
{
    struct stat status { };
    return fstat(fd, &status) == 0 ? status.st_ino : 0;
}

ino_t inodeAt(const std::string& path)
{
    struct stat status { };
    return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string number(unsigned long long value)
{
    return std::to_string(value);
}

// Holds the recorder's lock for one call, so that calls are made and logged one at a time;
// without a recorder (before it is set up, or when nothing is recorded) it holds nothing.
struct Call {
    Recorder* r = recorder.load();
    std::unique_lock<std::recursive_mutex> held;
    Call()
    {
        if (r)
            held = std::unique_lock(r->lock);
    }
    ino_t tracked(int fd) const { return r && fd >= 0 && fd < kMaxTracked ? r->inodes[size_t(fd)] : 0; }
    void log(const std::string& line) const { writeLog(*r, line + "\n"); }
};

off_t currentOffset(int fd)
{
    return lseek(fd, 0, SEEK_CUR);
}

int opened(Call& call, int dirfd, const char* path, int flags, mode_t mode, int (*open)(int, const char*, int, ...))
{
    if (!call.r)
        return open(dirfd, path, flags, mode);
    const std::string full = absolute(dirfd, path);
    const std::string relative = inside(*call.r, full);
    const bool anonymous = (flags & O_TMPFILE) == O_TMPFILE;
    const bool existed = !relative.empty() && !anonymous && inodeAt(full) != 0;
    const int fd = open(dirfd, path, flags, mode);
    if (fd < 0 || fd >= kMaxTracked)
        return fd;
    call.r->inodes[size_t(fd)] = 0; // the number may have been closed where this library did not see it
    if (relative.empty())
        return fd;
    const ino_t inode = inodeOf(fd);
    call.r->inodes[size_t(fd)] = inode;
    if (anonymous)
        call.log("anon\t" + number(inode));
    else if (!existed && (flags & O_CREAT))
        call.log("create\t" + number(inode) + "\t" + relative);
    else if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY)
        call.log("size\t" + number(inode) + "\t0");
    return fd;
}

int openWith(int dirfd, const char* path, int flags, mode_t mode, const char* name)
{
    Call call;
    const auto open = real<int (*)(int, const char*, int, ...)>(name);
    return opened(call, dirfd, path, flags, mode, open);
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

void logWritten(const Call& call, ino_t inode, off_t offset, const void* bytes, size_t size)
{
    if (size > 0)
        call.log("write\t" + number(inode) + "\t" + number(static_cast<unsigned long long>(offset)) + "\t"
                 + hex(bytes, size));
}

void logGathered(const Call& call, ino_t inode, off_t offset, const struct iovec* parts, int count, size_t size)
{
    std::string bytes;
    for (int i = 0; i < count && bytes.size() < size; ++i)
        bytes.append(static_cast<const char*>(parts[i].iov_base), std::min(parts[i].iov_len, size - bytes.size()));
    logWritten(call, inode, offset, bytes.data(), bytes.size());
}

// The bytes a kernel-side copy moved, read back from its source.
void logCopied(const Call& call, ino_t inode, off_t offset, int source, off_t sourceOffset, size_t size)
{
    std::string bytes(size, '\0');
    const ssize_t got = pread(source, bytes.data(), size, sourceOffset);
    if (got != ssize_t(size))
        call.log("unsupported\tcannot read back a copied range");
    logWritten(call, inode, offset, bytes.data(), size);
}

void logSizeChange(const Call& call, ino_t inode, off_t before, int fd)
{
    struct stat status { };
    if (fstat(fd, &status) == 0 && status.st_size != before)
        call.log("size\t" + number(inode) + "\t" + number(static_cast<unsigned long long>(status.st_size)));
}

off_t sizeOf(int fd)
{
    struct stat status { };
    return fstat(fd, &status) == 0 ? status.st_size : 0;
}

int renamed(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    REAL(renameat2, int (*)(int, const char*, int, const char*, unsigned));
    Call call;
    const int result = real_renameat2(fromDir, from, toDir, to, flags);
    if (result != 0 || !call.r)
        return result;
    const std::string source = inside(*call.r, absolute(fromDir, from));
    const std::string target = inside(*call.r, absolute(toDir, to));
    if (source.empty() && target.empty())
        return result;
    if (flags & RENAME_EXCHANGE)
        call.log("unsupported\trename exchanging " + source + " and " + target);
    else if (source.empty())
        call.log("unsupported\ta file moved into the folder: " + target);
    else if (target.empty())
        call.log("unlink\t" + source);
    else
        call.log("rename\t" + source + "\t" + target);
    return result;
}

int removed(int dirfd, const char* path, bool folder)
{
    REAL(unlinkat, int (*)(int, const char*, int));
    Call call;
    const int result = real_unlinkat(dirfd, path, folder ? AT_REMOVEDIR : 0);
    if (result == 0 && call.r) {
        const std::string relative = inside(*call.r, absolute(dirfd, path));
        if (!relative.empty())
            call.log(std::string(folder ? "rmdir\t" : "unlink\t") + relative);
    }
    return result;
}

int madeFolder(int dirfd, const char* path, mode_t mode)
{
    REAL(mkdirat, int (*)(int, const char*, mode_t));
    Call call;
    const int result = real_mkdirat(dirfd, path, mode);
    if (result == 0 && call.r) {
        const std::string full = absolute(dirfd, path);
        const std::string relative = inside(*call.r, full);
        if (!relative.empty())
            call.log("dir\t" + number(inodeAt(full)) + "\t" + relative);
    }
    return result;
}

int linked(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    REAL(linkat, int (*)(int, const char*, int, const char*, int));
    Call call;
    const int result = real_linkat(fromDir, from, toDir, to, flags);
    if (result == 0 && call.r) {
        const std::string full = absolute(toDir, to);
        const std::string relative = inside(*call.r, full);
        if (!relative.empty())
            call.log("link\t" + number(inodeAt(full)) + "\t" + relative);
    }
    return result;
}

int synced(int fd, const char* name)
{
    const auto sync = real<int (*)(int)>(name);
    Call call;
    const int result = sync(fd);
    if (result == 0 && call.tracked(fd))
        call.log("fsync\t" + number(call.tracked(fd)));
    return result;
}

int resized(int fd, off_t size, const char* name)
{
    const auto truncate = real<int (*)(int, off_t)>(name);
    Call call;
    const int result = truncate(fd, size);
    if (result == 0 && call.tracked(fd))
        call.log("size\t" + number(call.tracked(fd)) + "\t" + number(static_cast<unsigned long long>(size)));
    return result;
}

int resizedAt(const char* path, off_t size, const char* name)
{
    const auto truncate = real<int (*)(const char*, off_t)>(name);
    Call call;
    const int result = truncate(path, size);
    if (result == 0 && call.r) {
        const std::string full = absolute(AT_FDCWD, path);
        if (!inside(*call.r, full).empty())
            call.log("size\t" + number(inodeAt(full)) + "\t" + number(static_cast<unsigned long long>(size)));
    }
    return result;
}

int allocated(int fd, int mode, off_t offset, off_t length, const char* name)
{
    const auto allocate = real<int (*)(int, int, off_t, off_t)>(name);
    Call call;
    const off_t before = sizeOf(fd);
    const int result = allocate(fd, mode, offset, length);
    if (result == 0 && call.tracked(fd))
        logSizeChange(call, call.tracked(fd), before, fd);
    return result;
}

int allocatedPosix(int fd, off_t offset, off_t length, const char* name)
{
    const auto allocate = real<int (*)(int, off_t, off_t)>(name);
    Call call;
    const off_t before = sizeOf(fd);
    const int result = allocate(fd, offset, length);
    if (result == 0 && call.tracked(fd))
        logSizeChange(call, call.tracked(fd), before, fd);
    return result;
}

ssize_t gatheredAt(int fd, const struct iovec* parts, int count, off_t offset, int flags, const char* name)
{
    const auto write = real<ssize_t (*)(int, const struct iovec*, int, off_t, int)>(name);
    Call call;
    const ssize_t put = write(fd, parts, count, offset, flags);
    if (put > 0 && call.tracked(fd))
        logGathered(call, call.tracked(fd), offset < 0 ? currentOffset(fd) - put : offset, parts, count, size_t(put));
    return put;
}

ssize_t sent(int out, int in, off_t* offset, size_t count, const char* name)
{
    const auto send = real<ssize_t (*)(int, int, off_t*, size_t)>(name);
    Call call;
    const ssize_t moved = send(out, in, offset, count);
    if (moved > 0 && call.tracked(out)) {
        const off_t from = offset ? *offset - moved : currentOffset(in) - moved;
        logCopied(call, call.tracked(out), currentOffset(out) - moved, in, from, size_t(moved));
    }
    return moved;
}

void writeSnapshot(Recorder& r)
{
    static Recorder* current = nullptr;
    current = &r;
    nftw(
        r.root.c_str(),
        [](const char* path, const struct stat* status, int type, struct FTW*) {
            const std::string relative = inside(*current, normalized(path));
            if (relative.empty())
                return 0;
            if (type == FTW_D) {
                writeLog(*current, "dir\t" + number(status->st_ino) + "\t" + relative + "\n");
            } else if (type == FTW_F) {
                std::string bytes(size_t(status->st_size), '\0');
                const int fd = open(path, O_RDONLY | O_CLOEXEC);
                const ssize_t got = fd < 0 ? -1 : pread(fd, bytes.data(), bytes.size(), 0);
                if (fd >= 0)
                    close(fd);
                if (got != ssize_t(bytes.size()))
                    std::abort();
                writeLog(*current,
                         "file\t" + number(status->st_ino) + "\t" + relative + "\t" + hex(bytes.data(), bytes.size())
                             + "\n");
            }
            return 0;
        },
        64, FTW_PHYS);
}

__attribute__((constructor)) void startRecording()
{
    const char* root = std::getenv("REMBRIX_RECORD_ROOT");
    const char* log = std::getenv("REMBRIX_RECORD_LOG");
    if (!root || !log)
        return;
    char resolved[PATH_MAX];
    if (!realpath(root, resolved))
        std::abort();
    auto* r = new Recorder;
    r->root = normalized(resolved);
    r->log = open(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (r->log < 0)
        std::abort();
    writeSnapshot(*r);
    writeLog(*r, "recording\n");
    recorder.store(r);
}

} // namespace

extern "C" {

// For the recorded program: a line of its own in the log, between the calls around it.
void rembrix_record_mark(const char* text)
{
    Call call;
    if (call.r)
        call.log(std::string("mark\t") + text);
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWith(AT_FDCWD, path, flags, mode, "openat");
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWith(AT_FDCWD, path, flags, mode, "openat64");
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWith(dirfd, path, flags, mode, "openat");
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWith(dirfd, path, flags, mode, "openat64");
}

int __open_2(const char* path, int flags)
{
    return openWith(AT_FDCWD, path, flags, 0, "openat");
}

int __open64_2(const char* path, int flags)
{
    return openWith(AT_FDCWD, path, flags, 0, "openat64");
}

int __openat_2(int dirfd, const char* path, int flags)
{
    return openWith(dirfd, path, flags, 0, "openat");
}

int __openat64_2(int dirfd, const char* path, int flags)
{
    return openWith(dirfd, path, flags, 0, "openat64");
}

int creat(const char* path, mode_t mode)
{
    return openWith(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, "openat");
}

int creat64(const char* path, mode_t mode)
{
    return openWith(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, "openat64");
}

int close(int fd)
{
    REAL(close, int (*)(int));
    Call call;
    if (call.tracked(fd))
        call.r->inodes[size_t(fd)] = 0;
    return real_close(fd);
}

ssize_t write(int fd, const void* bytes, size_t size)
{
    REAL(write, ssize_t(*)(int, const void*, size_t));
    Call call;
    const ssize_t put = real_write(fd, bytes, size);
    if (put > 0 && call.tracked(fd))
        logWritten(call, call.tracked(fd), currentOffset(fd) - put, bytes, size_t(put));
    return put;
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset)
{
    REAL(pwrite, ssize_t(*)(int, const void*, size_t, off_t));
    Call call;
    const ssize_t put = real_pwrite(fd, bytes, size, offset);
    if (put > 0 && call.tracked(fd))
        logWritten(call, call.tracked(fd), offset, bytes, size_t(put));
    return put;
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset)
{
    REAL(pwrite64, ssize_t(*)(int, const void*, size_t, off_t));
    Call call;
    const ssize_t put = real_pwrite64(fd, bytes, size, offset);
    if (put > 0 && call.tracked(fd))
        logWritten(call, call.tracked(fd), offset, bytes, size_t(put));
    return put;
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    REAL(writev, ssize_t(*)(int, const struct iovec*, int));
    Call call;
    const ssize_t put = real_writev(fd, parts, count);
    if (put > 0 && call.tracked(fd))
        logGathered(call, call.tracked(fd), currentOffset(fd) - put, parts, count, size_t(put));
    return put;
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    REAL(pwritev, ssize_t(*)(int, const struct iovec*, int, off_t));
    Call call;
    const ssize_t put = real_pwritev(fd, parts, count, offset);
    if (put > 0 && call.tracked(fd))
        logGathered(call, call.tracked(fd), offset, parts, count, size_t(put));
    return put;
}

ssize_t pwritev64(int fd, const struct iovec* parts, int count, off_t offset)
{
    REAL(pwritev64, ssize_t(*)(int, const struct iovec*, int, off_t));
    Call call;
    const ssize_t put = real_pwritev64(fd, parts, count, offset);
    if (put > 0 && call.tracked(fd))
        logGathered(call, call.tracked(fd), offset, parts, count, size_t(put));
    return put;
}

ssize_t pwritev2(int fd, const struct iovec* parts, int count, off_t offset, int flags)
{
    return gatheredAt(fd, parts, count, offset, flags, "pwritev2");
}

ssize_t pwritev64v2(int fd, const struct iovec* parts, int count, off_t offset, int flags)
{
    return gatheredAt(fd, parts, count, offset, flags, "pwritev64v2");
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t size, unsigned flags)
{
    REAL(copy_file_range, ssize_t(*)(int, off_t*, int, off_t*, size_t, unsigned));
    Call call;
    const off_t inStart = inOffset ? *inOffset : currentOffset(in);
    const off_t outStart = outOffset ? *outOffset : currentOffset(out);
    const ssize_t moved = real_copy_file_range(in, inOffset, out, outOffset, size, flags);
    if (moved > 0 && call.tracked(out))
        logCopied(call, call.tracked(out), outStart, in, inStart, size_t(moved));
    return moved;
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count)
{
    return sent(out, in, offset, count, "sendfile");
}

ssize_t sendfile64(int out, int in, off_t* offset, size_t count)
{
    return sent(out, in, offset, count, "sendfile64");
}

int ioctl(int fd, unsigned long request, ...)
{
    REAL(ioctl, int (*)(int, unsigned long, ...));
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    Call call;
    if ((request == FICLONE || request == FICLONERANGE) && call.tracked(fd)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real_ioctl(fd, request, argument);
}

int ftruncate(int fd, off_t size)
{
    return resized(fd, size, "ftruncate");
}

int ftruncate64(int fd, off_t size)
{
    return resized(fd, size, "ftruncate64");
}

int truncate(const char* path, off_t size)
{
    return resizedAt(path, size, "truncate");
}

int truncate64(const char* path, off_t size)
{
    return resizedAt(path, size, "truncate64");
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    return allocated(fd, mode, offset, length, "fallocate");
}

int fallocate64(int fd, int mode, off_t offset, off_t length)
{
    return allocated(fd, mode, offset, length, "fallocate64");
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    return allocatedPosix(fd, offset, length, "posix_fallocate");
}

int posix_fallocate64(int fd, off_t offset, off_t length)
{
    return allocatedPosix(fd, offset, length, "posix_fallocate64");
}

int fsync(int fd)
{
    return synced(fd, "fsync");
}

int fdatasync(int fd)
{
    return synced(fd, "fdatasync");
}

int syncfs(int fd)
{
    REAL(syncfs, int (*)(int));
    Call call;
    const int result = real_syncfs(fd);
    if (result == 0 && call.r)
        call.log("syncfs");
    return result;
}

void sync()
{
    REAL(sync, void (*)());
    Call call;
    real_sync();
    if (call.r)
        call.log("syncfs");
}

int rename(const char* from, const char* to)
{
    return renamed(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    return renamed(fromDir, from, toDir, to, 0);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    return renamed(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    return linked(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    return linked(fromDir, from, toDir, to, flags);
}

int unlink(const char* path)
{
    return removed(AT_FDCWD, path, false);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    return removed(dirfd, path, flags & AT_REMOVEDIR);
}

int rmdir(const char* path)
{
    return removed(AT_FDCWD, path, true);
}

int remove(const char* path)
{
    struct stat status { };
    const bool folder = lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
    return removed(AT_FDCWD, path, folder);
}

int mkdir(const char* path, mode_t mode)
{
    return madeFolder(AT_FDCWD, path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode)
{
    return madeFolder(dirfd, path, mode);
}

} // extern "C"
