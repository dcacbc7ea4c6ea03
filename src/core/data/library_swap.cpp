#include "library_swap.h"

#include "backups.h"
#include "library.h"

#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace rembrix {

namespace {

bool syncPath(const QString& path, int flags)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

bool copyDurably(const QString& from, const QString& to)
{
    return QFile::copy(from, to) && syncPath(to, O_RDONLY);
}

// rename(2) replaces an existing target atomically, which QFile::rename refuses to do. The
// folder is synced so that the new name survives a power cut.
bool renameOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

QStringList imageNamesIn(const QDir& folder)
{
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    names.removeIf([](const QString& name) { return !Backups::isImageName(name); });
    return names;
}

} // namespace

LibrarySwap::Steps LibrarySwap::fileSystemSteps()
{
    return {copyDurably, renameOver};
}

LibrarySwap::LibrarySwap(QString documents, QString instanceName, Steps steps)
    : documents_(std::move(documents)), instanceName_(std::move(instanceName)), steps_(std::move(steps))
{
}

QString LibrarySwap::stagedStoreName() const
{
    return QStringLiteral(".") + Store::fileName(instanceName_) + QStringLiteral(".restoring");
}

std::optional<TransferFailure> LibrarySwap::replaceWith(const QString& copyFolder) const
{
    const QDir documents(documents_);
    const QDir copy(copyFolder);
    const QString storeName = Store::fileName(instanceName_);
    if (!copy.exists(storeName))
        return TransferFailure::ofFile(QStringLiteral("バックアップにデータがありません"));
    if (auto failure = checkClosed())
        return failure;

    // Left by an attempt that was cut off: it was never the store.
    const QString staged = documents.filePath(stagedStoreName());
    QFile::remove(staged);
    QStringList added{stagedStoreName()};
    if (!steps_.copy(copy.filePath(storeName), staged)) {
        discard(added);
        return TransferFailure::ofFile(QStringLiteral("バックアップのデータをコピーできません"));
    }

    const QStringList images = imageNamesIn(copy);
    for (const QString& name : images) {
        if (documents.exists(name))
            continue; // image files never change under their name
        // Counted before the copy: a failed copy may leave part of the file.
        added.append(name);
        if (!steps_.copy(copy.filePath(name), documents.filePath(name))) {
            discard(added);
            return TransferFailure::ofFile(QStringLiteral("バックアップの画像をコピーできません"));
        }
    }

    if (!steps_.replace(staged, documents.filePath(storeName))) {
        discard(added);
        return TransferFailure::ofFile(QStringLiteral("データを入れ替えられません"));
    }
    removeImagesNotIn(images);
    return std::nullopt;
}

// A store that is still open has its log beside it, and a log left beside the file would be
// replayed into the restored store: either way nothing may be swapped.
std::optional<TransferFailure> LibrarySwap::checkClosed() const
{
    const QFileInfo log(QDir(documents_).filePath(Store::fileName(instanceName_) + QStringLiteral("-wal")));
    if (log.exists() && log.size() > 0)
        return TransferFailure::ofFile(QStringLiteral("データがまだ開かれています"));
    return std::nullopt;
}

void LibrarySwap::discard(const QStringList& added) const
{
    const QDir documents(documents_);
    for (const QString& name : added)
        QFile::remove(documents.filePath(name));
}

void LibrarySwap::removeImagesNotIn(const QStringList& kept) const
{
    const QSet<QString> keep(kept.cbegin(), kept.cend());
    const QDir documents(documents_);
    for (const QString& name : imageNamesIn(documents)) {
        if (!keep.contains(name) && !QFile::remove(documents.filePath(name)))
            reportFailure(QStringLiteral("Cannot delete the image file ") + documents.filePath(name));
    }
}

} // namespace rembrix
