/*
 * Turns a graph of inodes into paths and lays these out as a real folder. tree() walks from the
 * root through the entries, and writeTo() writes what tree() returns.
 */
#include "disk_image.h"

#include <QDir>
#include <QFile>

namespace rembrix::testing {

namespace {

// A file with two names appears under both, each time with its bytes.
void collect(const DiskImage& image, int folder, const QString& prefix, QMap<QString, QByteArray>& tree)
{
    const auto found = image.inodes.find(folder);
    if (found == image.inodes.end())
        return;
    for (const auto& [name, inode] : found->second.entries) {
        const auto target = image.inodes.find(inode);
        // An entry may lead to an inode the image does not hold; such a name is left out.
        if (target == image.inodes.end())
            continue;
        const QString path = prefix + name;
        if (target->second.folder) {
            tree.insert(path + QLatin1Char('/'), QByteArray());
            collect(image, inode, path + QLatin1Char('/'), tree);
        } else {
            tree.insert(path, target->second.data);
        }
    }
}

} // namespace

QMap<QString, QByteArray> DiskImage::tree() const
{
    QMap<QString, QByteArray> result;
    collect(*this, kRoot, QString(), result);
    return result;
}

bool DiskImage::writeTo(const QString& folder) const
{
    const QDir root(folder);
    if (!root.mkpath(QStringLiteral(".")))
        return false;
    const QMap<QString, QByteArray> files = tree();
    // The map is sorted by path, so "a/" comes before "a/b.txt" and a folder is made before the
    // files in it.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.key().endsWith(QLatin1Char('/'))) {
            if (!root.mkpath(it.key()))
                return false;
            continue;
        }
        QFile file(root.filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

} // namespace rembrix::testing
