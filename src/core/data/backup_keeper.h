#pragma once

#include "backups.h"

#include <QFuture>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace rembrix {

// Makes the copies of the library that are taken on their own: once a day when the program
// starts, before a test is deleted and before an import. The copying runs off the UI thread,
// one copy at a time, and its failure comes back as a value for the caller to report; the
// work it precedes goes on either way.
class BackupKeeper {
public:
    BackupKeeper(std::function<QString()> documents, QString instanceName);
    ~BackupKeeper();

    // A copy now, made before the step `reason` names (about `subject`, such as a test's title).
    // Nothing when it was made or when there is nothing to copy (a library without a test),
    // else why it failed.
    QFuture<std::optional<TransferFailure>> backUp(BackupReason reason, const QString& subject = {});
    // The same at start-up, but only when no copy was made today.
    QFuture<std::optional<TransferFailure>> backUpOncePerDay();
    // Deletes image files that no card names and that were there before this keeper was made:
    // left by a deletion or a restore cut off before its files went. On the copies' worker, so
    // that no copy is being made of them meanwhile.
    QFuture<int> removeUnnamedImages();
    // Blocks until every copy asked for so far is made.
    void waitForDone() { pool_.waitForDone(); }
    // With the store closed: a copy of the library as it is now, then the library replaced
    // by the copy in `copyFolder`, all or nothing (see LibrarySwap). Nothing is replaced when
    // the copy of the present library cannot be made. Nothing when it was restored, else why not.
    QFuture<std::optional<TransferFailure>> restore(const QString& copyFolder);

private:
    QFuture<std::optional<TransferFailure>> run(BackupReason reason, const QString& subject, bool onlyWhenNoneToday);

    std::function<QString()> documents_;
    QString instanceName_;
    QDateTime madeAt_ = QDateTime::currentDateTime();
    // One worker: copies come in order and never race for a folder name.
    QThreadPool pool_;
};

} // namespace rembrix
