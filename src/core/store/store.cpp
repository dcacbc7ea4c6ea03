/*
 * Opens a store file with two connections, a writer used on the executor's worker and a reader for
 * loading links, and keeps what both sides need. `open` must have finished before slot offsets or
 * linked objects are asked for. A commit runs as one transaction on the worker, then its follow-up
 * steps run through `context_`. Ids assigned by earlier commits are gathered in `storedIds_` and
 * passed to later ones.
 */
#include "store.h"

#include "write_transaction.h"

#include "model/store_error.h"

#include <QDir>

#include <mutex>
#include <set>

namespace rembrix {

namespace {

// Instance names open in this process: a second opening of the same instance is refused.
std::mutex openInstancesMutex;
std::set<QString> openInstances;

} // namespace

Store::Store(const QString& directory, const QString& instanceName)
    : path_(QDir(directory).filePath(fileName(instanceName))), instanceName_(instanceName)
{
    // The name alone is the key, so the same instance name in another directory is refused too.
    std::lock_guard lock(openInstancesMutex);
    if (!openInstances.insert(instanceName).second)
        throw StoreError("Instance \"" + instanceName.toStdString() + "\" has already been opened.");
}

Store::~Store()
{
    releaseInstance();
}

// Called by both `close` and the destructor; the flag makes the second call harmless, so it cannot
// erase a name that another Store has registered since.
void Store::releaseInstance()
{
    std::lock_guard lock(openInstancesMutex);
    if (registered_)
        openInstances.erase(instanceName_);
    registered_ = false;
}

ObjectStore& Store::openWriter()
{
    if (!writer_)
        throw StoreError("The store is closed.");
    return *writer_;
}

// A commit posted after this finds no writer, and its future carries the StoreError from
// `openWriter`.
QFuture<void> Store::close()
{
    // The reader is used on this thread only; the writer closes last, on the worker, after
    // every write already posted.
    reader_.reset();
    return executor_.run([this] {
        writer_.reset();
        releaseInstance();
    });
}

QString Store::fileName(const QString& instanceName)
{
    return instanceName + QStringLiteral(".rembrix");
}

std::vector<CollectionDescription> Store::descriptions()
{
    return {testCollection().description, questionCollection().description, recordCollection().description};
}

QFuture<void> Store::open()
{
    // The writer opens first because it creates the layout that the read-only connection expects
    // to find.
    return executor_.run([this] {
        writer_ = std::make_unique<ObjectStore>(path_, descriptions(), ObjectStore::Access::readWrite);
        reader_ = std::make_unique<ObjectStore>(path_, descriptions(), ObjectStore::Access::readOnly);
        for (const CollectionDescription& collection : descriptions())
            slotOffsets_.insert(collection.name, writer_->slotOffsets(collection.name));
    });
}

QFuture<void> Store::commit(std::shared_ptr<WriteTransaction> transaction)
{
    QFuture<void> committed = executor_
                                  .run([this, transaction] {
                                      ObjectStore& writer = openWriter();
                                      joinStoredIds();
                                      writer.inTransaction([&] { transaction->applyTo(writer, storedIds_); });
                                      // Reached only if the transaction succeeded, so ids from a
                                      // failed one are never passed on. After a failure the
                                      // continuation below is skipped as well, and the exception
                                      // reaches the returned future.
                                      unjoinedIds_.push_back(transaction->assignedIds());
                                  })
                                  .then(&context_, [transaction] { transaction->runCommittedSteps(); });
    // Once the store is quiet; a failed checkpoint is tried again after the next commit.
    executor_.runWhenQuiet(
        [this] {
            joinStoredIds();
            try {
                openWriter().checkpointIfLarge();
            } catch (const StoreError&) {
            }
        },
        std::chrono::milliseconds(100));
    return committed;
}

// Runs on the worker only, so these members need no lock. Merging waits for a quiet moment or the
// next commit, whichever comes first, and must precede `applyTo`, which needs the ids of all
// earlier commits.
void Store::joinStoredIds()
{
    for (const QHash<ObjectId, ObjectId>& ids : unjoinedIds_)
        storedIds_.insert(ids);
    unjoinedIds_.clear();
}

const SlotOffsets& Store::slotOffsets(const QString& collection) const
{
    const auto it = slotOffsets_.constFind(collection);
    if (it == slotOffsets_.cend())
        throw StoreError("The store is not open.");
    return *it;
}

void Store::rememberRecord(const QString& collection, ObjectId id, QByteArrayView record)
{
    // The bytes are copied because a record view from the store is valid only during the visit.
    std::lock_guard lock(readRecordsMutex_);
    readRecords_[collection].insert(id, record.toByteArray());
}

// Gives an empty array when no record was remembered under that id.
QByteArray Store::readRecord(const QString& collection, ObjectId id) const
{
    std::lock_guard lock(readRecordsMutex_);
    return readRecords_.value(collection).value(id);
}

// The target collection picks the type, and the `any` holds whatever `materializeLinked` returns
// for it, so the caller must cast to exactly that type.
std::any Store::loadTargets(const LinkAddress& link, ObjectId ownerId)
{
    if (!reader_)
        throw StoreError("The store is not open.");
    if (link.targetCollection == testCollection().description.name)
        return materializeLinked<Test>(*reader_, link, ownerId);
    if (link.targetCollection == questionCollection().description.name)
        return materializeLinked<Question>(*reader_, link, ownerId);
    if (link.targetCollection == recordCollection().description.name)
        return materializeLinked<Record>(*reader_, link, ownerId);
    throw StoreError("Unknown collection " + link.targetCollection.toStdString());
}

} // namespace rembrix
