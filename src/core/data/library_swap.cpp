#include "library_swap.h"

#include "batched_file_writes.h"
#include "image_files.h"
#include "library.h"

#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace rembrix {

namespace {

bool copyDurably(const QString& from, const QString& to)
{
    return BatchedFileWrites::copyStarted(from, to) && BatchedFileWrites::syncFile(to);
}

// The folder is synced so that the new name survives a power cut.
bool renameDurably(const QString& from, const QString& to)
{
    if (!BatchedFileWrites::renameOver(from, to))
        return false;
    BatchedFileWrites::syncFolder(QFileInfo(to).absolutePath());
    return true;
}

} // namespace

LibrarySwap::Steps LibrarySwap::fileSystemSteps()
{
    return {copyDurably, renameDurably};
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
    const auto named = ImageFiles::namedByStore(copy.filePath(storeName), ObjectStore::Access::snapshot);
    if (!named)
        return TransferFailure::ofFile(QStringLiteral("バックアップのデータを読めません"));
    // Every picture the restored cards name must be there once the store is switched.
    for (const QString& name : *named) {
        if (ImageFiles::isImageName(name) && !copy.exists(name) && !documents.exists(name))
            return TransferFailure::ofFile(QStringLiteral("バックアップの画像が欠けています"));
    }
    QStringList images = copy.entryList(QDir::Files | QDir::Hidden);
    images.removeIf([](const QString& name) { return !ImageFiles::isImageName(name); });

    // Left by an attempt that was cut off: it was never the store.
    const QString staged = documents.filePath(stagedStoreName());
    QFile::remove(staged);
    QStringList added{stagedStoreName()};
    if (!steps_.copy(copy.filePath(storeName), staged)) {
        discard(added);
        return TransferFailure::ofFile(QStringLiteral("バックアップのデータをコピーできません"));
    }
    for (const QString& name : std::as_const(images)) {
        if (documents.exists(name))
            continue; // image files never change under their name
        // Counted before the copy: a failed copy may leave part of the file.
        added.append(name);
        if (!steps_.copy(copy.filePath(name), documents.filePath(name))) {
            discard(added);
            return TransferFailure::ofFile(QStringLiteral("バックアップの画像をコピーできません"));
        }
    }
    // The pictures' names are durable before the store that names them is switched in.
    if (!BatchedFileWrites::syncFolder(documents.path()) || !steps_.replace(staged, documents.filePath(storeName))) {
        discard(added);
        return TransferFailure::ofFile(QStringLiteral("データを入れ替えられません"));
    }
    removeImagesNotIn(*named + QSet<QString>(images.cbegin(), images.cend()));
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

// Only once the restored store is in place, and only pictures that it does not name and that the
// copy does not hold: those of the library it replaced are in the copy made just before.
void LibrarySwap::removeImagesNotIn(const QSet<QString>& kept) const
{
    const QDir documents(documents_);
    for (const QString& name : documents.entryList(QDir::Files | QDir::Hidden)) {
        if (ImageFiles::isImageName(name) && !kept.contains(name) && !QFile::remove(documents.filePath(name)))
            reportFailure(QStringLiteral("Cannot delete the image file ") + documents.filePath(name));
    }
}

} // namespace rembrix
