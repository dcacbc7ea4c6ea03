#include "backups.h"

#include "batched_file_writes.h"

#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace rembrix {

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
const QString kPartialSuffix = QStringLiteral(".partial");
// More than any library reaches; only the pages the file has are mapped.
constexpr std::int64_t kMappedStoreBytes = std::int64_t(1) << 32;

// Whether the store's write-ahead log holds no page. Asked inside a read transaction, it tells
// that the transaction reads the store's file alone; and then no checkpoint may write to that
// file until the transaction ends, so the file stays exactly what the transaction reads.
bool logIsEmpty(const QString& store)
{
    const QFileInfo log(store + QStringLiteral("-wal"));
    return !log.exists() || log.size() == 0;
}

// The store's file as it is, copied in the kernel, while a read transaction holds it still.
// Nothing, when its log holds pages the copy would have to take from there.
std::optional<bool> copyStoreFile(SQLite::Database& from, const QString& source, const QString& target)
{
    SQLite::Transaction reading(from, SQLite::TransactionBehavior::DEFERRED);
    from.execAndGet("SELECT count(*) FROM sqlite_master"); // takes the read lock
    if (!logIsEmpty(source))
        return std::nullopt;
    return BatchedFileWrites::copyStarted(source, target);
}

// The copy is written without a journal and without syncs of its own: it is a new file in a
// folder that is thrown away unless it is completed, and it is synced with the pictures. A
// store whose log is empty, as it is after the program closed it, is copied as a file: SQLite's
// backup copies it page by page through its cache, which takes several times as long. Else the
// store is read through a mapping, which spares SQLite copying every page it reads.
bool copyStore(const QString& source, const QString& target)
{
    try {
        SQLite::Database from(source.toStdString(), SQLite::OPEN_READONLY);
        if (const auto copied = copyStoreFile(from, source, target))
            return *copied;
        from.exec("PRAGMA mmap_size=" + std::to_string(kMappedStoreBytes));
        SQLite::Database to(target.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        to.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE");
        SQLite::Backup backup(to, from);
        return backup.executeStep(-1) == SQLITE_DONE;
    } catch (const std::exception&) {
        return false;
    }
}

bool copyImages(const QDir& from, const QDir& to)
{
    const QStringList names = from.entryList(QDir::Files | QDir::Hidden);
    return std::all_of(names.cbegin(), names.cend(), [&](const QString& name) {
        return !Backups::isImageName(name) || BatchedFileWrites::copyStarted(from.filePath(name), to.filePath(name));
    });
}

} // namespace

Backups::Backups(QString documents, QString instanceName)
    : documents_(std::move(documents)), instanceName_(std::move(instanceName))
{
}

QString Backups::folderName()
{
    return QStringLiteral("Rembrix バックアップ");
}

QString Backups::folder() const
{
    return QDir(documents_).filePath(folderName());
}

bool Backups::isImageName(const QString& name)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    return uuid.match(name).hasMatch();
}

TransferResult<BackupCopy> Backups::create(const QDateTime& now, Pruning pruning)
{
    const QDateTime stamp = now.toLocalTime();
    const QString name = stamp.toString(kStampFormat);
    QDir root(folder());
    if (root.exists(name))
        return TransferFailure::ofFile(QStringLiteral("同じ時刻のバックアップがすでにあります"));
    const QString partial = root.filePath(name + kPartialSuffix);
    QDir(partial).removeRecursively();
    if (!root.mkpath(partial))
        return TransferFailure::ofFile(QStringLiteral("バックアップのフォルダーを作れません"));
    if (auto failure = fill(partial)) {
        QDir(partial).removeRecursively();
        return *failure;
    }
    if (!root.rename(name + kPartialSuffix, name)) {
        QDir(partial).removeRecursively();
        return TransferFailure::ofFile(QStringLiteral("バックアップのフォルダーを作れません"));
    }
    // Until its folder is synced the new name could be lost in a power cut, and a copy that
    // may vanish is not reported as made.
    if (!BatchedFileWrites::syncFolder(root.path())) {
        QDir(root.filePath(name)).removeRecursively();
        return TransferFailure::ofFile(QStringLiteral("バックアップをディスクに書き込めません"));
    }
    if (pruning == Pruning::prune)
        prune();
    return BackupCopy{root.filePath(name), QDateTime::fromString(name, kStampFormat)};
}

std::optional<TransferFailure> Backups::fill(const QString& target) const
{
    const QString storeName = Store::fileName(instanceName_);
    const QDir documents(documents_);
    if (!documents.exists(storeName))
        return TransferFailure::ofFile(QStringLiteral("バックアップするデータがありません"));
    // The pictures first: their write-back runs while the store is copied.
    if (!copyImages(documents, QDir(target)))
        return TransferFailure::ofFile(QStringLiteral("画像をバックアップにコピーできません"));
    if (!copyStore(documents.filePath(storeName), QDir(target).filePath(storeName)))
        return TransferFailure::ofFile(QStringLiteral("データをバックアップにコピーできません"));
    // One wait for the disk for every file of the copy, before the copy is given its name.
    if (!BatchedFileWrites::syncFileSystemOf(target))
        return TransferFailure::ofFile(QStringLiteral("バックアップをディスクに書き込めません"));
    return std::nullopt;
}

QList<BackupCopy> Backups::list() const
{
    QList<BackupCopy> copies;
    const QDir root(folder());
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDateTime createdAt = QDateTime::fromString(name, kStampFormat);
        if (createdAt.isValid())
            copies.append({root.filePath(name), createdAt});
    }
    std::sort(copies.begin(), copies.end(),
              [](const BackupCopy& a, const BackupCopy& b) { return a.createdAt > b.createdAt; });
    return copies;
}

std::optional<BackupCounts> Backups::countsOf(const BackupCopy& copy) const
{
    const QString path = QDir(copy.path).filePath(Store::fileName(instanceName_));
    if (!QFile::exists(path))
        return std::nullopt;
    try {
        // Immutable: the copy is never written, not even its journal mode, and no
        // journal files appear beside it.
        const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
        SQLite::Database database(uri.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        const auto count = [&](const char* table) {
            SQLite::Statement exists(database, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
            exists.bind(1, table);
            if (!exists.executeStep() || exists.getColumn(0).getInt() == 0)
                return 0;
            return database.execAndGet(std::string("SELECT count(*) FROM \"") + table + "\"").getInt();
        };
        return BackupCounts{count("Test"), count("Question"), count("Record")};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void Backups::prune() const
{
    QSet<QDate> keptDays;
    for (const BackupCopy& copy : list()) {
        const QDate day = copy.createdAt.date();
        if (!keptDays.contains(day) && keptDays.size() < kKeptDays)
            keptDays.insert(day);
        else
            QDir(copy.path).removeRecursively();
    }
}

} // namespace rembrix
