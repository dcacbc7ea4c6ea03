#include "library_lock.h"

#include <QDir>

namespace rembrix {

LibraryLock::LibraryLock(const QString& directory, const QString& instanceName)
    : directory_(directory), path_(directory.isEmpty() ? QString() : QDir(directory).filePath(fileName(instanceName)))
{
}

LibraryLock::~LibraryLock() = default;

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
    if (lock_->tryLock(0))
        return Result::acquired;
    return lock_->error() == QLockFile::LockFailedError ? Result::heldElsewhere : Result::unavailable;
}

} // namespace rembrix
