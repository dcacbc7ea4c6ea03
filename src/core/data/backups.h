#pragma once

#include "backup_copy.h"
#include "backup_counts.h"

#include "transfer/transfer_result.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace rembrix {

// Copies of the whole library, kept in "Rembrix バックアップ" inside the documents folder,
// one folder per copy named by its local time ("yyyy-MM-dd_HHmmss"). A copy holds the
// store file, taken through SQLite's online backup so that it is consistent even while
// the program writes, and the card images (the files named by version-1 UUIDs as
// ImageFiles names them; other documents in the folder are the user's own). A copy is
// assembled under a temporary name and renamed when complete, so an interrupted backup
// never shows as a copy. Every operation reports failure by its result and never throws.
class Backups {
public:
    static constexpr int kKeptDays = 10;
    // Whether older copies are thinned out after a new one is made. A copy made just before
    // a restore keeps them all: the copy being restored from must still be there.
    enum class Pruning { prune, keepAll };

    Backups(QString documents, QString instanceName);

    static QString folderName();
    QString folder() const;

    // Makes a copy stamped `now`, then keeps only the newest copy of each of the last
    // ten days that have one. A copy that cannot be deleted stays; it harms nothing.
    TransferResult<BackupCopy> create(const QDateTime& now, Pruning pruning = Pruning::prune);
    // The copies, newest first.
    QList<BackupCopy> list() const;
    // The tests, cards and runs in a copy's store, read without changing it; nothing when
    // the copy cannot be read.
    std::optional<BackupCounts> countsOf(const BackupCopy& copy) const;

    // A card image's file name, as ImageFiles makes them.
    static bool isImageName(const QString& name);

private:
    std::optional<TransferFailure> fill(const QString& target) const;
    void prune() const;

    QString documents_;
    QString instanceName_;
};

} // namespace rembrix
