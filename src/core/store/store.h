#pragma once

#include "object_store.h"
#include "question_collection.h"
#include "record_collection.h"
#include "serial_executor.h"
#include "test_collection.h"

#include <QFuture>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <memory>
#include <mutex>

namespace rembrix {

class WriteTransaction;

template <typename T>
const CollectionSchema<T>& schemaOf();
template <>
inline const CollectionSchema<Test>& schemaOf<Test>()
{
    return testCollection();
}
template <>
inline const CollectionSchema<Question>& schemaOf<Question>()
{
    return questionCollection();
}
template <>
inline const CollectionSchema<Record>& schemaOf<Record>()
{
    return recordCollection();
}

// The opened store of one instance: the collections Test, Question and Record in the
// file "<directory>/<instance>.rembrix". Writes and queries run in order on one worker
// thread with its own connection; the first read of an unloaded link runs at once on
// the calling thread through a second, read-only connection.
//
// Create, open, use and destroy it on one thread (the UI thread). Results of `read`
// and `commit` come back on that thread.
//
// Aligned to a cache line: every object read holds a weak reference to the store, so its
// reference counts change once for each of thousands of cards; on a line of their own they
// are never slowed by a neighbour that another thread writes.
class alignas(64) Store : public LinkBackend, public std::enable_shared_from_this<Store> {
public:
    // Throws StoreError when the instance is already open in this process.
    Store(const QString& directory, const QString& instanceName);
    ~Store() override;

    static QString fileName(const QString& instanceName);
    QString path() const { return path_; }

    // Opens the file, creating it and its layout when missing. A file that is not a
    // store is never changed. Fails with StoreError.
    QFuture<void> open();

    // Closes both connections once every task posted before it has run, so that the file can
    // be replaced; the last to close folds the log into the file. From then on every task
    // fails, and the instance may be opened again in this process.
    QFuture<void> close();

    // Runs `task(ObjectStore&)` on the worker, after every earlier task.
    template <typename Task>
    auto read(Task task)
    {
        return executor_.run([this, task = std::move(task)]() mutable { return task(openWriter()); });
    }

    // Applies the transaction in one atomic, durable SQLite transaction, then runs its
    // commit steps on this store's thread.
    QFuture<void> commit(std::shared_ptr<WriteTransaction> transaction);

    // New objects from their records, with their links attached to this store.
    template <typename T>
    QList<std::shared_ptr<T>> materializeAll(ObjectStore& objects)
    {
        const CollectionSchema<T>& schema = schemaOf<T>();
        const SlotOffsets& layout = slotOffsets(schema.description.name);
        const StoreCollection attachedTo = collection<T>();
        QList<std::shared_ptr<T>> result;
        objects.forEach(schema.description.name, [&](ObjectId id, QByteArrayView record) {
            result.append(materialize(schema, id, record, layout, attachedTo));
        });
        return result;
    }

    template <typename T>
    QList<std::shared_ptr<T>> materializeLinked(ObjectStore& objects, const LinkAddress& link, ObjectId ownerId)
    {
        const CollectionSchema<T>& schema = schemaOf<T>();
        const SlotOffsets& layout = slotOffsets(schema.description.name);
        const StoreCollection attachedTo = collection<T>();
        QList<std::shared_ptr<T>> result;
        objects.forEachLinked(link, ownerId, [&](ObjectId id, QByteArrayView record) {
            result.append(materialize(schema, id, record, layout, attachedTo));
        });
        return result;
    }

    // The records of the objects linked to the owner, read on the worker and packed side by
    // side, for `materializePacked` on the thread that will use the objects. Objects made on
    // the worker would reach the caller's core through the cache one by one, which for
    // thousands costs more than making them where they are used.
    struct PackedRecords {
        std::vector<ObjectId> ids;
        std::vector<qsizetype> ends; // of each record in `bytes`
        QByteArray bytes;
    };
    static PackedRecords readLinkedRecords(ObjectStore& objects, const LinkAddress& link, ObjectId ownerId)
    {
        PackedRecords packed;
        objects.forEachLinked(link, ownerId, [&](ObjectId id, QByteArrayView record) {
            packed.ids.push_back(id);
            packed.bytes.append(record);
            packed.ends.push_back(packed.bytes.size());
        });
        return packed;
    }

    // New objects from packed records, with their links attached to this store; on any thread.
    // Throws StoreError when a record does not fit the layout.
    template <typename T>
    QList<std::shared_ptr<T>> materializePacked(const PackedRecords& packed)
    {
        const CollectionSchema<T>& schema = schemaOf<T>();
        const SlotOffsets& layout = slotOffsets(schema.description.name);
        const StoreCollection attachedTo = collection<T>();
        QList<std::shared_ptr<T>> result;
        result.reserve(qsizetype(packed.ids.size()));
        qsizetype start = 0;
        for (std::size_t i = 0; i < packed.ids.size(); ++i) {
            const QByteArrayView record = QByteArrayView(packed.bytes).sliced(start, packed.ends[i] - start);
            result.append(materialize(schema, packed.ids[i], record, layout, attachedTo));
            start = packed.ends[i];
        }
        return result;
    }

    // The objects linked to the owner, in the link's order, as `materializeLinked` gives them,
    // except that those whose id is in `held` are left null: the caller already holds them as
    // they were written, so their records are not decoded again.
    template <typename T>
    std::vector<std::pair<ObjectId, std::shared_ptr<T>>>
    materializeLinkedExcept(ObjectStore& objects, const LinkAddress& link, ObjectId ownerId, const QSet<ObjectId>& held)
    {
        std::vector<std::pair<ObjectId, std::shared_ptr<T>>> result;
        const std::vector<ObjectId> ids = objects.linkedIds(link, ownerId);
        if (std::all_of(ids.begin(), ids.end(), [&](ObjectId id) { return held.contains(id); })) {
            result.reserve(ids.size());
            for (ObjectId id : ids)
                result.emplace_back(id, nullptr);
            return result;
        }
        const CollectionSchema<T>& schema = schemaOf<T>();
        const SlotOffsets& layout = slotOffsets(schema.description.name);
        const StoreCollection attachedTo = collection<T>();
        objects.forEachLinked(link, ownerId, [&](ObjectId id, QByteArrayView record) {
            result.emplace_back(id, held.contains(id) ? nullptr : materialize(schema, id, record, layout, attachedTo));
        });
        return result;
    }

    // Attaches the links of an object made outside the store (a copy of one just written) to
    // this store, as reading it would.
    template <typename T>
    void adopt(T& object)
    {
        schemaOf<T>().attach(collection<T>(), object.id(), object);
    }

    template <typename T>
    StoreCollection collection()
    {
        return {schemaOf<T>().description.name, weak_from_this()};
    }

    const SlotOffsets& slotOffsets(const QString& collection) const;
    // A stand-in id for a new object until its write commits; never the same twice.
    ObjectId newProvisionalId() { return --lastProvisionalId_; }

    std::any loadTargets(const LinkAddress& link, ObjectId ownerId) override;

    // The record an object was last read from, kept only where the file has properties
    // this build does not know, so that writing the object back keeps their values.
    QByteArray readRecord(const QString& collection, ObjectId id) const;

    static std::vector<CollectionDescription> descriptions();

private:
    // `attachedTo` is made once for all objects read together.
    template <typename T>
    std::shared_ptr<T> materialize(const CollectionSchema<T>& schema, ObjectId id, QByteArrayView record,
                                   const SlotOffsets& layout, const StoreCollection& attachedTo)
    {
        std::shared_ptr<T> result = schema.deserialize(id, ByteReader(record), layout);
        if (!layout.unknown.empty())
            rememberRecord(schema.description.name, id, record);
        schema.attach(attachedTo, id, *result);
        return result;
    }

    void rememberRecord(const QString& collection, ObjectId id, QByteArrayView record);
    ObjectStore& openWriter();
    void joinStoredIds();
    void releaseInstance();

    QString path_;
    QString instanceName_;
    bool registered_ = true; // guarded by the process's list of open instances
    QObject context_;
    std::unique_ptr<ObjectStore> writer_; // used on the worker only
    std::unique_ptr<ObjectStore> reader_; // used on the store's own thread only
    QHash<QString, SlotOffsets> slotOffsets_;
    ObjectId lastProvisionalId_ = 0; // used on the store's own thread only
    // The ids committed new objects were given, by their stand-ins: a write built before
    // an earlier one committed names its new objects by their stand-ins. Worker only.
    QHash<ObjectId, ObjectId> storedIds_;
    // Those of the writes committed since, shared with their transactions rather than copied:
    // a write of thousands of new objects reports its commit without adding them one by one
    // first. They join storedIds_ before the next write, or once the store is quiet. Worker only.
    std::vector<QHash<ObjectId, ObjectId>> unjoinedIds_;
    // Read on the worker and on the store's thread alike.
    mutable std::mutex readRecordsMutex_;
    QHash<QString, QHash<ObjectId, QByteArray>> readRecords_;
    // Last, so that it is destroyed first: the worker finishes before the connections go.
    SerialExecutor executor_;
};

} // namespace rembrix
