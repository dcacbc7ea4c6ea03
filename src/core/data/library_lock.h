#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace rembrix {

// Keeps a second copy of the program away from the library in one documents folder: two
// writers, each with its own view of the store, would undo each other's work. The lock is a
// file beside the store that names the process holding it, and that the holder keeps locked
// (flock) while it runs. A lock left by a process that has ended is taken over, and so is one
// that names no process (a crash while it was being written leaves it empty) when no running
// process holds it. It is released when this object goes.
class LibraryLock {
public:
    enum class Result { acquired, heldElsewhere, unavailable };

    LibraryLock(const QString& directory, const QString& instanceName);
    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

    // `unavailable` when the folder cannot be used at all; the store then reports that itself.
    Result acquire();

    static QString fileName(const QString& instanceName);

private:
    bool takeOverUnreadable();
    void holdOpen();

    QString directory_;
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    int held_ = -1; // a descriptor of the lock file, locked while this program runs
};

} // namespace rembrix
