#pragma once

#include "store.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace rembrix {

// The steps of one write, gathered on the store's thread and applied at once by
// Store::commit. Putting a new object gives it a stand-in id and attaches its links right
// away, so that later steps of the same transaction can link to it; the store decides its
// id inside the SQLite transaction, and the object carries that id once it has committed.
// Link holders clear their pending changes only when the transaction commits.
class WriteTransaction : public LinkWriter {
public:
    explicit WriteTransaction(Store& store) : store_(store) { }

    Store& store() const { return store_; }

    // Throws StoreError when the object does not fit the record layout; the object is
    // then left as it was. A new object is inserted, never written over another; an
    // object that has its id is written over its stored record. The transaction keeps
    // the object alive: it is given its id once the transaction has committed.
    template <typename T>
    void put(const std::shared_ptr<T>& object)
    {
        keptAlive_.push_back(object);
        putObject(*object);
    }

    template <typename T>
    void remove(ObjectId id)
    {
        steps_.push_back(Remove{schemaOf<T>().description.name, id});
    }

    // Work for the worker, inside the SQLite transaction after the steps before it: for a
    // write too large to build here, such as an import's cards. It is given the stored id of
    // any object put in this transaction or stored before, by the id the object had here.
    // It may hold only values: it runs on the worker's thread.
    using WorkerStep = std::function<void(ObjectStore&, const std::function<ObjectId(ObjectId)>& storedId)>;
    void runOnWorker(WorkerStep step) { steps_.push_back(std::move(step)); }

    void writeLinkChanges(LinkChanges changes) override { steps_.push_back(std::move(changes)); }
    void onCommitted(std::function<void()> step) override { committedSteps_.push_back(std::move(step)); }

    // On the worker, inside the SQLite transaction. `storedIds` holds the ids that new
    // objects of earlier transactions were given, by their stand-ins.
    void applyTo(ObjectStore& objects, const QHash<ObjectId, ObjectId>& storedIds);
    // The ids this transaction's new objects were given, by their stand-ins.
    const QHash<ObjectId, ObjectId>& assignedIds() const { return assignedIds_; }
    void runCommittedSteps();

private:
    template <typename T>
    void putObject(T& object)
    {
        const CollectionSchema<T>& schema = schemaOf<T>();
        const QString& name = schema.description.name;
        const SlotOffsets& layout = store_.slotOffsets(name);
        ByteWriter writer(layout, schema.estimateSize(object, layout));
        schema.serialize(object, writer, layout);

        ObjectId id = object.id();
        if (id != kUnassignedId && !isProvisionalId(id))
            keepUnknownValues(writer, layout, store_.readRecord(name, id));
        if (id == kUnassignedId)
            id = store_.newProvisionalId();
        if (isProvisionalId(id)) {
            steps_.push_back(Insert{name, id, writer.takeBytes()});
            idAssignments_.push_back({id, &object, &assignStoredId<T>});
        } else {
            steps_.push_back(Put{name, id, writer.takeBytes()});
        }
        schema.attach(store_.collection<T>(), id, object);
    }

    struct Insert {
        QString collection;
        ObjectId provisionalId;
        QByteArray bytes;
    };
    // A plain function and the object's address rather than a closure: a write of thousands
    // of cards would otherwise allocate one for each.
    struct IdAssignment {
        ObjectId provisionalId;
        void* object;
        void (*assign)(Store& store, void* object, ObjectId stored);
    };

    template <typename T>
    static void assignStoredId(Store& store, void* object, ObjectId stored)
    {
        schemaOf<T>().attach(store.collection<T>(), stored, *static_cast<T*>(object));
    }
    struct Put {
        QString collection;
        ObjectId id;
        QByteArray bytes;
    };
    struct Remove {
        QString collection;
        ObjectId id;
    };

    // Values of properties this build does not know, from the record the object was read
    // from, so that a newer build's data survives an older build's write.
    static void keepUnknownValues(ByteWriter& writer, const SlotOffsets& layout, const QByteArray& readRecord);
    // New records of one collection that follow each other, written together: a statement
    // run costs far more than the row it adds.
    class NewRecords {
    public:
        void add(ObjectStore& objects, const QString& collection, ObjectId id, const QByteArray& bytes);
        void writeTo(ObjectStore& objects);

    private:
        QString collection_;
        std::vector<StoredObject> records_;
    };
    void insert(ObjectStore& objects, const Insert& step, const QHash<ObjectId, ObjectId>& storedIds,
                NewRecords& batch);
    // The stored id for `id`; nothing for a stand-in of an object never stored.
    std::optional<ObjectId> storedId(ObjectId id, const QHash<ObjectId, ObjectId>& storedIds) const;
    // The same, throwing StoreError where there is nothing.
    ObjectId resolve(ObjectId id, const QHash<ObjectId, ObjectId>& storedIds) const;
    LinkChanges resolved(LinkChanges changes, const QHash<ObjectId, ObjectId>& storedIds) const;

    Store& store_;
    std::deque<std::variant<Insert, Put, Remove, LinkChanges, WorkerStep>> steps_; // no moves while it grows
    std::vector<IdAssignment> idAssignments_;
    std::vector<std::shared_ptr<void>> keptAlive_; // what the id assignments refer to
    QHash<ObjectId, ObjectId> assignedIds_; // written on the worker, read once committed
    std::vector<std::function<void()>> committedSteps_;
};

} // namespace rembrix
