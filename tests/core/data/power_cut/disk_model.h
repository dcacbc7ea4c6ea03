#pragma once

#include "disk_image.h"
#include "file_op.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>
#include <random>

namespace rembrix::testing {

// The states a disk may be left in by a power cut, as a recorded program's operations go by.
// It follows POSIX and no particular file system: fsync of a file makes its bytes and size
// durable, fsync of a folder its entries (a rename counts for both folders it touches), syncfs
// everything; until then any change may be lost, independently of the others and in any order,
// and a write may be torn into the 512-byte sectors it covers. What was there when recording
// began counts as durable.
class DiskModel {
public:
    // A change waiting for a sync, described for a reader of a failure.
    struct Change {
        enum class Kind { write, resize, addName, removeName, move };
        Kind kind{};
        int inode = 0;
        qint64 offset = 0; // of a write; the size of a resize
        QByteArray bytes;
        int folder = 0;
        QString name;
        int toFolder = 0;
        QString toName;
        QString label;
    };

    // Takes the next operation of the log; why not, when it cannot be followed.
    std::optional<QString> take(const FileOp& op);

    // The disk when every change since its last sync is lost.
    const DiskImage& synced() const { return synced_; }
    // The disk when every change reached it.
    const DiskImage& everything() const { return current_; }
    // The disk when a random choice of the changes since their last sync reached it, some of
    // the writes only in part; what was lost or torn goes to `lost`.
    DiskImage withSome(std::mt19937& random, QStringList& lost) const;
    const QList<Change>& pending() const { return pending_; }

private:
    static constexpr int kSectorBytes = 512;

    int newInode(bool folder, const QString& path);
    std::optional<int> inodeFor(quint64 recorded) const;
    // The folder holding `path` in the current disk, and the last part of the path.
    std::optional<std::pair<int, QString>> placeOf(const QString& path) const;
    std::optional<QString> record(Change change);
    void persist(const std::function<bool(const Change&)>& which);
    static void apply(DiskImage& image, const Change& change);
    static void applyTorn(DiskImage& image, const Change& change, std::mt19937& random);

    bool recording_ = false;
    DiskImage synced_;
    DiskImage current_;
    QList<Change> pending_;
    QHash<quint64, int> inodes_; // recorded inode number -> the model's inode
    QHash<int, QString> paths_; // the model's inode -> its last known path, for labels
    int nextInode_ = DiskImage::kRoot + 1;
};

} // namespace rembrix::testing
