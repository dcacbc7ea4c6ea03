#include "backups.h"

#include "batched_file_writes.h"
#include "file_utils.h"
#include "image_files.h"

#include "store/store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <optional>

namespace rembrix {

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
const QString kPartialSuffix = QStringLiteral(".partial");
const QString kRemovedSuffix = QStringLiteral(".removing");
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
        return !ImageFiles::isImageName(name) || BatchedFileWrites::copyStarted(from.filePath(name), to.filePath(name));
    });
}

// The pictures that cards saved while the others were copied name: the copy's store is newer
// than its pictures. One the library itself lacks cannot be copied, and the copy is as whole
// as the library then.
bool copyPicturesNamedLater(const QDir& from, const QDir& to, const QString& storeName)
{
    const auto named = ImageFiles::namedByStore(to.filePath(storeName), ObjectStore::Access::snapshot);
    if (!named)
        return false;
    for (const QString& name : *named) {
        if (!ImageFiles::isImageName(name) || to.exists(name) || !from.exists(name))
            continue;
        if (!BatchedFileWrites::copyStarted(from.filePath(name), to.filePath(name)))
            return false;
    }
    return true;
}

constexpr std::array<std::pair<BackupReason, const char*>, 5> kReasonNames{{
    {BackupReason::unknown, "unknown"},
    {BackupReason::atStart, "atStart"},
    {BackupReason::beforeDeletion, "beforeDeletion"},
    {BackupReason::beforeImport, "beforeImport"},
    {BackupReason::beforeRestore, "beforeRestore"},
}};

QByteArray noteText(BackupReason reason, const QString& subject)
{
    QJsonObject note;
    for (const auto& [value, name] : kReasonNames)
        if (value == reason)
            note.insert(QStringLiteral("reason"), QLatin1String(name));
    note.insert(QStringLiteral("subject"), subject);
    return QJsonDocument(note).toJson(QJsonDocument::Compact);
}

// The note's reason and subject; nothing when there is no note or it cannot be read.
std::optional<std::pair<BackupReason, QString>> readNote(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024));
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject note = document.object();
    BackupReason reason = BackupReason::unknown;
    for (const auto& [value, name] : kReasonNames)
        if (note.value(QStringLiteral("reason")).toString() == QLatin1String(name))
            reason = value;
    return std::pair{reason, note.value(QStringLiteral("subject")).toString()};
}

bool writeNote(const QString& path, BackupReason reason, const QString& subject)
{
    QFile file(path);
    const QByteArray text = noteText(reason, subject);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(text) == text.size();
}

qint64 sizeOf(const QString& folder)
{
    qint64 size = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        size += files.fileInfo().size();
    }
    return size;
}

} // namespace

Backups::Backups(QString documents, QString instanceName, qint64 maxTotalBytes)
    : documents_(std::move(documents)), instanceName_(std::move(instanceName)), maxTotalBytes_(maxTotalBytes)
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

QString Backups::noteName()
{
    return QStringLiteral("backup.json");
}

TransferResult<BackupCopy> Backups::create(const QDateTime& now, BackupReason reason, const QString& subject,
                                           Pruning pruning)
{
    const QDateTime stamp = now.toLocalTime();
    const QString name = stamp.toString(kStampFormat);
    QDir root(folder());
    if (root.exists(name))
        return TransferFailure::ofFile(QStringLiteral("同じ時刻のバックアップがすでにあります"));
    removeLeftovers();
    const QString partial = root.filePath(name + kPartialSuffix);
    if (!root.mkpath(partial))
        return TransferFailure::ofFile(QStringLiteral("バックアップのフォルダーを作れません"));
    if (auto failure = fill(partial)) {
        QDir(partial).removeRecursively();
        return *failure;
    }
    // Last, and made durable with everything else before the copy gets its name.
    if (!writeNote(QDir(partial).filePath(noteName()), reason, subject)
        || !BatchedFileWrites::syncFileSystemOf(partial)) {
        QDir(partial).removeRecursively();
        return TransferFailure::ofFile(QStringLiteral("バックアップをディスクに書き込めません"));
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
        prune(stamp);
    return BackupCopy{root.filePath(name), QDateTime::fromString(name, kStampFormat), reason, subject};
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
    if (!copyPicturesNamedLater(documents, QDir(target), storeName))
        return TransferFailure::ofFile(QStringLiteral("画像をバックアップにコピーできません"));
    return std::nullopt;
}

QList<BackupCopy> Backups::list() const
{
    QList<BackupCopy> copies;
    for (const QString& name : QDir(folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (auto copy = read(name))
            copies.append(*copy);
    }
    std::sort(copies.begin(), copies.end(),
              [](const BackupCopy& a, const BackupCopy& b) { return a.createdAt > b.createdAt; });
    return copies;
}

// A folder named by a time is a copy when it is whole: its note says so, or, for a copy made
// before notes were written, it holds its store and every picture the store names.
std::optional<BackupCopy> Backups::read(const QString& name) const
{
    const QDateTime createdAt = QDateTime::fromString(name, kStampFormat);
    if (!createdAt.isValid())
        return std::nullopt;
    const QDir copy(QDir(folder()).filePath(name));
    if (const auto note = readNote(copy.filePath(noteName())))
        return BackupCopy{copy.path(), createdAt, note->first, note->second};
    if (copy.exists(noteName()) || !holdsEveryPicture(copy.path()))
        return std::nullopt;
    return BackupCopy{copy.path(), createdAt, BackupReason::unknown, {}};
}

bool Backups::holdsEveryPicture(const QString& copyFolder) const
{
    const QDir copy(copyFolder);
    const auto named
        = ImageFiles::namedByStore(copy.filePath(Store::fileName(instanceName_)), ObjectStore::Access::snapshot);
    return named && std::all_of(named->cbegin(), named->cend(), [&](const QString& name) {
               return !FileUtils::isPlainFileName(name) || QFileInfo(copy.filePath(name)).isFile();
           });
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

void Backups::prune(const QDateTime& now) const
{
    QSet<QDate> keptDays;
    QList<BackupCopy> kept;
    for (const BackupCopy& copy : list()) {
        const QDate day = copy.createdAt.date();
        const bool newestOfItsDay = !keptDays.contains(day) && keptDays.size() < kKeptDays;
        if (newestOfItsDay)
            keptDays.insert(day);
        const bool recentBeforeLoss = copy.precedesLoss() && copy.createdAt > now.addDays(-kKeptDaysBeforeLoss);
        if (newestOfItsDay || recentBeforeLoss || !remove(copy))
            kept.append(copy);
    }
    if (kept.isEmpty())
        return;
    QList<qint64> sizes;
    qint64 total = 0;
    for (const BackupCopy& copy : kept) {
        sizes.append(sizeOf(copy.path));
        total += sizes.last();
    }
    const qint64 cap = std::max(maxTotalBytes_, kNewestCopiesInCap * sizes.first());
    for (qsizetype oldest = kept.size() - 1; oldest > 0 && total > cap; --oldest) {
        if (remove(kept[oldest]))
            total -= sizes[oldest];
    }
}

// Out of the list in one durable step, then its files: a copy cut off halfway is never offered.
bool Backups::remove(const BackupCopy& copy) const
{
    QDir root(folder());
    const QString name = QDir(copy.path).dirName();
    if (!root.rename(name, name + kRemovedSuffix) || !BatchedFileWrites::syncFolder(root.path()))
        return false;
    QDir(root.filePath(name + kRemovedSuffix)).removeRecursively();
    return true;
}

bool Backups::hasData() const
{
    const QString path = QDir(documents_).filePath(Store::fileName(instanceName_));
    if (!QFileInfo(path).isFile())
        return false;
    try {
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
        if (!database.tableExists("Test"))
            return false;
        return database.execAndGet("SELECT EXISTS (SELECT 1 FROM \"Test\")").getInt() != 0;
    } catch (const std::exception&) {
        return true;
    }
}

void Backups::removeLeftovers() const
{
    const QDir root(folder());
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (name.endsWith(kPartialSuffix) || name.endsWith(kRemovedSuffix))
            QDir(root.filePath(name)).removeRecursively();
    }
}

} // namespace rembrix
