#include "library_lock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rembrix {

LibraryLock::LibraryLock(const QString& directory, const QString& instanceName)
    : directory_(directory), path_(directory.isEmpty() ? QString() : QDir(directory).filePath(fileName(instanceName)))
{
}

LibraryLock::~LibraryLock()
{
    if (held_ >= 0)
        ::close(held_);
}

QString LibraryLock::fileName(const QString& instanceName)
{
    return instanceName + QStringLiteral(".rembrix.lock");
}

LibraryLock::Result LibraryLock::acquire()
{
    if (lock_ && lock_->isLocked())
        return Result::acquired;
    if (path_.isEmpty() || !QDir().mkpath(directory_))
        return Result::unavailable;
    lock_ = std::make_unique<QLockFile>(path_);
    // Held for as long as the program runs: only a lock whose process has ended is stale,
    // never one that is merely old.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)
        || (lock_->error() == QLockFile::LockFailedError && takeOverUnreadable() && lock_->tryLock(0))) {
        holdOpen();
        return Result::acquired;
    }
    return lock_->error() == QLockFile::LockFailedError ? Result::heldElsewhere : Result::unavailable;
}

// A lock file that names no process was cut off while it was being written. It is the lock of
// a running program only if that program holds it locked; otherwise it is removed, while this
// process holds the file locked itself, so that no other start takes it over at the same time.
bool LibraryLock::takeOverUnreadable()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock_->getLockInfo(&pid, &host, &application))
        return false;
    const int descriptor = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool removed
        = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::unlink(QFile::encodeName(path_).constData()) == 0;
    ::close(descriptor);
    return removed;
}

// Locked for as long as this program runs, so that another start can tell that its lock is
// alive even if it cannot read it. QLockFile may lock the file itself; then that lock does it.
void LibraryLock::holdOpen()
{
    held_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (held_ >= 0 && ::flock(held_, LOCK_EX | LOCK_NB) != 0) {
        ::close(held_);
        held_ = -1;
    }
}

} // namespace rembrix
