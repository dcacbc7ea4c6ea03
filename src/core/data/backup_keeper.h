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

    // A copy now. Nothing when it was made or when there is nothing to copy yet (a library
    // never written has no store file), else why it failed.
    QFuture<std::optional<TransferFailure>> backUp();
    // The same, but only when no copy was made today.
    QFuture<std::optional<TransferFailure>> backUpOncePerDay();
    // Blocks until every copy asked for so far is made.
    void waitForDone() { pool_.waitForDone(); }
    // With the store closed: a copy of the library as it is now, then the library replaced
    // by the copy in `copyFolder`, all or nothing (see LibrarySwap). Nothing is replaced when
    // the copy of the present library cannot be made. Nothing when it was restored, else why not.
    QFuture<std::optional<TransferFailure>> restore(const QString& copyFolder);

private:
    QFuture<std::optional<TransferFailure>> run(bool onlyWhenNoneToday);

    std::function<QString()> documents_;
    QString instanceName_;
    // One worker: copies come in order and never race for a folder name.
    QThreadPool pool_;
};

} // namespace rembrix
