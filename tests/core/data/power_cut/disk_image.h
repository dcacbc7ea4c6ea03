#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <map>

namespace rembrix::testing {

// What a disk holds of one folder: inodes with their bytes, folders with their entries. Inodes
// that no name reaches are kept (a file being written, or one whose name a cut lost) but never
// show in a folder built from the image.
struct DiskImage {
    struct Inode {
        bool folder = false;
        QByteArray data;
        std::map<QString, int> entries;
    };
    static constexpr int kRoot = 0;

    std::map<int, Inode> inodes{{kRoot, Inode{true, {}, {}}}};

    // Every file reachable from the root by its path, with its bytes, and every folder as its
    // path with a trailing "/" and no bytes.
    QMap<QString, QByteArray> tree() const;
    // Lays the tree out in `folder`, made when missing and otherwise empty; false when a file cannot be written.
    bool writeTo(const QString& folder) const;
};

} // namespace rembrix::testing
