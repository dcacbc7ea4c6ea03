#pragma once

#include <QString>

namespace rembrix {

// Many files made durable without waiting for the disk after each one. A sync per file costs a
// journal commit and a flush of the disk's cache each time, which for a folder of pictures is
// most of the time a copy takes; here each file is copied with its write-back started at once,
// and one sync of the file system that holds them waits for all of them together. Failures come
// back as false; nothing throws.
namespace BatchedFileWrites {

// Copies `from` to `to`, which must not exist yet, and starts writing the copy to disk.
// A partial copy is removed.
bool copyStarted(const QString& from, const QString& to);
// Returns once everything written so far to the file system that holds `path` is on disk,
// its folder entries included.
bool syncFileSystemOf(const QString& path);
// Makes the entries of the folder durable: a rename within it, a file made in it.
bool syncFolder(const QString& path);
// Makes one file's data durable, for when a single file is written and a sync of the whole
// file system would wait for everything else on it.
bool syncFile(const QString& path);
// Renames `from` to `to` in one step, replacing `to` when it exists.
bool renameOver(const QString& from, const QString& to);

} // namespace BatchedFileWrites

} // namespace rembrix
