/*
 * Copies card pictures into a folder under fresh UUID names, and finds and deletes the ones there.
 * copyIn and copyAllIn both go through copyDurably, which copies to a staging name, makes the data
 * durable and then renames, removing the copies made so far when a step fails. They and deleteIn
 * run on Qt's thread pool, while the other functions work on the calling thread. removeUnnamed
 * clears out what is left over, comparing the folder with the names namedByStore collects from the
 * cards.
 */
#include "image_files.h"

#include "batched_file_writes.h"
#include "file_utils.h"
#include "library.h"

#include "model/store_error.h"
#include "store/byte_reader.h"
#include "store/question_collection.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <uuid/uuid.h>

namespace rembrix {

namespace {

const QString kStagingSuffix = QStringLiteral(".partial");

// The hidden name a picture is copied under until its data is on disk.
QString stagingName(const QString& name)
{
    return QLatin1Char('.') + name + kStagingSuffix;
}

// For a dot, a 36-character UUID and .partial the size is 45, so mid() takes 45 - 1 - 8 = 36
// characters. The bare name .partial passes both end tests and gives a length of -1, which mid()
// reads as the rest; that is no UUID, so it is refused.
bool isStagingName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) && name.endsWith(kStagingSuffix)
        && ImageFiles::isImageName(name.mid(1, name.size() - 1 - kStagingSuffix.size()));
}

enum class Durability { eachFile, wholeFileSystem };

// Copies the source under its staging name and starts its write-back; the staging path, or
// nothing (having said why on standard output).
std::optional<QString> stageCopy(const QDir& directory, const QString& source, const QString& name)
{
    const QString staged = directory.filePath(stagingName(name));
    QFile::remove(staged); // left by a copy that was cut off; a new name never has one
    if (!BatchedFileWrites::copyStarted(source, staged)) {
        reportFailure(QStringLiteral("Cannot copy %1 to %2").arg(source, staged));
        return std::nullopt;
    }
    return staged;
}

bool giveName(const QDir& directory, const QString& name)
{
    if (BatchedFileWrites::renameOver(directory.filePath(stagingName(name)), directory.filePath(name)))
        return true;
    reportFailure(QStringLiteral("Cannot name the copied image %1").arg(directory.filePath(name)));
    return false;
}

// Every source copied in under a new name with its data durable before the name is given;
// nothing when one fails, and then nothing copied stays.
std::optional<QStringList> copyDurably(const QString& directoryPath, const QStringList& sources, Durability durability)
{
    const QDir directory(directoryPath);
    QStringList names;
    QStringList staged;
    // Works on the lists as they stand at the failure: staged holds copies still under their
    // staging name, names the final names reached so far. If the second of three renames fails,
    // the first picture is removed by its name and the other two by their staging names.
    const auto undo = [&] {
        for (const QString& path : staged)
            QFile::remove(path);
        for (const QString& name : names)
            if (!name.isEmpty())
                QFile::remove(directory.filePath(name));
        return std::nullopt;
    };
    if (directoryPath.isEmpty()) {
        reportFailure(QStringLiteral("The documents directory is not available."));
        return std::nullopt;
    }
    QStringList newNames;
    for (const QString& source : sources) {
        // An empty source keeps an empty name in its place, so result and sources share their
        // indexes.
        newNames.append(source.isEmpty() ? QString() : ImageFiles::newName());
        if (source.isEmpty())
            continue;
        const auto path = stageCopy(directory, source, newNames.last());
        if (!path)
            return undo();
        staged.append(*path);
        if (durability == Durability::eachFile && !BatchedFileWrites::syncFile(*path))
            return undo();
    }
    // One sync covers all the copies, and it must come before the first rename, or a name could
    // stand for data not yet on disk.
    if (durability == Durability::wholeFileSystem && !staged.isEmpty()
        && !BatchedFileWrites::syncFileSystemOf(directoryPath))
        return undo();
    for (const QString& name : newNames) {
        names.append(name);
        if (!name.isEmpty() && !giveName(directory, name))
            return undo();
        staged.removeOne(directory.filePath(stagingName(name)));
    }
    return names;
}

} // namespace

QString ImageFiles::newName()
{
    uuid_t id;
    uuid_generate_time(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return QString::fromLatin1(text);
}

bool ImageFiles::isImageName(const QString& name)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    return uuid.match(name).hasMatch();
}

QFuture<std::optional<QString>> ImageFiles::copyIn(const QString& directory, const QString& sourcePath)
{
    return QtConcurrent::run([directory, sourcePath]() -> std::optional<QString> {
        // A list of one source gives a list of one name, so first() is there. The folder's entry
        // is not synced here: syncNames has to run before the store write that names the picture.
        const auto names = copyDurably(directory, {sourcePath}, Durability::eachFile);
        if (!names)
            return std::nullopt;
        return names->first();
    });
}

QFuture<std::optional<QStringList>> ImageFiles::copyAllIn(const QString& directory, const QStringList& sourcePaths)
{
    return QtConcurrent::run([directory, sourcePaths]() -> std::optional<QStringList> {
        auto names = copyDurably(directory, sourcePaths, Durability::wholeFileSystem);
        // copyDurably has returned, so its undo no longer applies and the named files are removed
        // here.
        if (names && !syncNames(directory)) {
            for (const QString& name : *names)
                if (!name.isEmpty())
                    QFile::remove(QDir(directory).filePath(name));
            return std::nullopt;
        }
        return names;
    });
}

bool ImageFiles::syncNames(const QString& directory)
{
    if (BatchedFileWrites::syncFolder(directory))
        return true;
    reportFailure(QStringLiteral("Cannot make the image names in %1 durable").arg(directory));
    return false;
}

QStringList ImageFiles::existingIn(const QString& directory, const QStringList& names)
{
    QStringList existing;
    for (const QString& name : names) {
        if (!directory.isEmpty() && FileUtils::readImageFileIn(directory, name))
            existing.append(name);
    }
    return existing;
}

QFuture<bool> ImageFiles::deleteIn(const QString& directory, const QStringList& names)
{
    return QtConcurrent::run([directory, names] {
        for (const QString& name : existingIn(directory, names)) {
            if (!FileUtils::deleteFileIn(directory, name))
                return false;
        }
        return true;
    });
}

std::optional<QSet<QString>> ImageFiles::namedByStore(const QString& storePath, ObjectStore::Access access)
{
    // No value and an empty set differ: an empty set says the cards name no picture, and
    // removeUnnamed would then delete every old enough image.
    if (!QFileInfo(storePath).isFile())
        return std::nullopt;
    try {
        ObjectStore objects(storePath, Store::descriptions(), access);
        const CollectionSchema<Question>& cards = questionCollection();
        const SlotOffsets& offsets = objects.slotOffsets(cards.description.name);
        QSet<QString> names;
        objects.forEach(cards.description.name, [&](ObjectId id, QByteArrayView record) {
            const QuestionPtr card = cards.deserialize(id, ByteReader(record), offsets);
            for (const QString& name : card->images())
                names.insert(name);
        });
        return names;
    } catch (const std::exception&) {
        // One record that throws while being decoded discards the names found so far, since a
        // partial set would make pictures still in use look unnamed.
        return std::nullopt;
    }
}

int ImageFiles::removeUnnamed(const QString& directory, const QString& storeName, const QDateTime& before)
{
    const QDir folder(directory);
    const auto named = namedByStore(folder.filePath(storeName), ObjectStore::Access::readOnly);
    if (!named)
        return 0;
    int removed = 0;
    // Staging names begin with a dot, and the listing leaves such files out without QDir::Hidden.
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString name = file.fileName();
        // A staging name needs no look at the store, since copyDurably hands out only final names.
        const bool unnamed = (isImageName(name) && !named->contains(name)) || isStagingName(name);
        // With a limit of 12:00 a file changed at 11:59 goes and one changed at exactly 12:00
        // stays.
        if (unnamed && file.lastModified() < before && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace rembrix
