/*
 * Runs backups, restores and the clean-up of images as jobs on a pool with one thread, so they
 * follow each other in the order they were asked for. Each method looks up the documents folder on
 * the calling thread and gives the job its own copies of what it needs, so that no job reads the
 * keeper's members. Failures travel back as the future's value.
 */
#include "backup_keeper.h"

#include "image_files.h"
#include "library_swap.h"

#include "store/store.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

namespace rembrix {

namespace {

// Copies are named to the second; a second copy within the same second takes the next one,
// so that a backup just before a deletion is never refused for its name.
QDateTime stampAfter(const QList<BackupCopy>& copies, const QDateTime& now)
{
    if (copies.isEmpty())
        return now;
    // The list is newest first, so first() is the latest copy. If that is 10:00:05 and now is
    // 10:00:05.4, the result is 10:00:06; at 10:00:09 it is now itself. After the clock was set
    // back, the stamp still follows the newest copy.
    const QDateTime next = copies.first().createdAt.addSecs(1);
    return next > now ? next : now;
}

} // namespace

BackupKeeper::BackupKeeper(std::function<QString()> documents, QString instanceName)
    : documents_(std::move(documents)), instanceName_(std::move(instanceName))
{
    pool_.setMaxThreadCount(1);
}

BackupKeeper::~BackupKeeper()
{
    // A copy under way finishes before its folder may go away with the program.
    pool_.waitForDone();
}

QFuture<std::optional<TransferFailure>> BackupKeeper::backUp(BackupReason reason, const QString& subject)
{
    return run(reason, subject, false);
}

QFuture<std::optional<TransferFailure>> BackupKeeper::backUpOncePerDay()
{
    return run(BackupReason::atStart, {}, true);
}

QFuture<int> BackupKeeper::removeUnnamedImages()
{
    const QString documents = documents_();
    return QtConcurrent::run(&pool_, [documents, instance = instanceName_, before = madeAt_] {
        if (documents.isEmpty())
            return 0;
        return ImageFiles::removeUnnamed(documents, Store::fileName(instance), before);
    });
}

QFuture<std::optional<TransferFailure>> BackupKeeper::restore(const QString& copyFolder)
{
    const QString documents = documents_();
    // On the same worker as the other copies, so that none is being made while the files change.
    return QtConcurrent::run(
        &pool_, [documents, instance = instanceName_, copyFolder]() -> std::optional<TransferFailure> {
            if (documents.isEmpty())
                return TransferFailure::ofFile(QStringLiteral("書類フォルダーが見つかりません"));
            // Without a store file there is nothing to save and the swap goes ahead. Unlike run(),
            // this does not ask hasData(), so a store without tests is copied too.
            if (QDir(documents).exists(Store::fileName(instance))) {
                Backups backups(documents, instance);
                // keepAll matters here: pruning deletes older copies and could take the very one
                // about to be restored.
                const auto made = backups.create(stampAfter(backups.list(), QDateTime::currentDateTime()),
                                                 BackupReason::beforeRestore, {}, Backups::Pruning::keepAll);
                if (!made.ok())
                    return TransferFailure::ofFile(
                        QStringLiteral("今のデータをバックアップできないため、戻しませんでした（%1）")
                            .arg(made.failure().message()));
            }
            return LibrarySwap(documents, instance).replaceWith(copyFolder);
        });
}

QFuture<std::optional<TransferFailure>> BackupKeeper::run(BackupReason reason, const QString& subject,
                                                          bool onlyWhenNoneToday)
{
    const QString documents = documents_();
    return QtConcurrent::run(
        &pool_,
        [documents, instance = instanceName_, reason, subject, onlyWhenNoneToday]() -> std::optional<TransferFailure> {
            // No documents folder counts as nothing to copy, whereas restore() reports it as a
            // failure.
            if (documents.isEmpty())
                return std::nullopt;
            Backups backups(documents, instance);
            if (!backups.hasData())
                return std::nullopt;
            // Read once, so that the check for today and the stamp agree even around midnight.
            const QDateTime now = QDateTime::currentDateTime();
            const QList<BackupCopy> copies = backups.list();
            // The newest copy alone decides, whatever its reason: one made before a deletion this
            // morning also serves as today's.
            if (onlyWhenNoneToday && !copies.isEmpty() && copies.first().createdAt.date() == now.date())
                return std::nullopt;
            const auto made = backups.create(stampAfter(copies, now), reason, subject);
            if (!made.ok())
                return made.failure();
            return std::nullopt;
        });
}

} // namespace rembrix
