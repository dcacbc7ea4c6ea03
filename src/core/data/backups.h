#pragma once

#include "backup_copy.h"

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

    Backups(QString documents, QString instanceName);

    static QString folderName();
    QString folder() const;

    // Makes a copy stamped `now`, then keeps only the newest copy of each of the last
    // ten days that have one. A copy that cannot be deleted stays; it harms nothing.
    TransferResult<BackupCopy> create(const QDateTime& now);
    // The copies, newest first.
    QList<BackupCopy> list() const;

private:
    std::optional<TransferFailure> fill(const QString& target) const;
    void prune() const;

    QString documents_;
    QString instanceName_;
};

} // namespace rembrix
