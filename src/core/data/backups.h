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
// the program writes, the card images its store names, and last a note of why it was made
// (kNoteName). A copy is assembled under a temporary name, made durable, and renamed when
// complete; a copy is removed by renaming it out of the list before its files go. So only
// whole copies are ever listed, also after a power cut. Every operation reports failure by its
// result and never throws.
//
// What is kept: the newest copy of each of the last ten days that have one, and every copy made
// before a deletion, an import or a restore for 30 days. Together they may take at most
// kMaxTotalBytes, or five times the newest copy where that is more; past it the oldest copies
// go first, whatever they were made for. The newest copy always stays.
class Backups {
public:
    static constexpr int kKeptDays = 10;
    static constexpr int kKeptDaysBeforeLoss = 30;
    static constexpr qint64 kMaxTotalBytes = qint64(2) << 30;
    static constexpr int kNewestCopiesInCap = 5;
    // Whether older copies are thinned out after a new one is made. A copy made just before
    // a restore keeps them all: the copy being restored from must still be there.
    enum class Pruning { prune, keepAll };

    // `maxTotalBytes` is the cap above; five times the newest copy count when that is more.
    Backups(QString documents, QString instanceName, qint64 maxTotalBytes = kMaxTotalBytes);

    static QString folderName();
    static QString noteName();
    QString folder() const;

    // Makes a copy stamped `now`, then thins out the older ones (see above). A copy that cannot
    // be removed stays; it harms nothing.
    TransferResult<BackupCopy> create(const QDateTime& now, BackupReason reason = BackupReason::unknown,
                                      const QString& subject = {}, Pruning pruning = Pruning::prune);
    // The complete copies, newest first.
    QList<BackupCopy> list() const;
    // The tests, cards and runs in a copy's store, read without changing it; nothing when
    // the copy cannot be read.
    std::optional<BackupCounts> countsOf(const BackupCopy& copy) const;
    // Whether every picture the copy's store names is in the copy: how a copy from before the
    // note was written is known to be whole.
    bool holdsEveryPicture(const QString& copyFolder) const;

    // Whether the library holds anything to copy: a store with at least one test. True when
    // that cannot be told, so that the copy is tried and its failure reported.
    bool hasData() const;

    // Removes what copies cut off or half removed left behind.
    void removeLeftovers() const;

private:
    std::optional<TransferFailure> fill(const QString& target) const;
    std::optional<BackupCopy> read(const QString& name) const;
    void prune(const QDateTime& now) const;
    bool remove(const BackupCopy& copy) const;

    QString documents_;
    QString instanceName_;
    qint64 maxTotalBytes_;
};

} // namespace rembrix
