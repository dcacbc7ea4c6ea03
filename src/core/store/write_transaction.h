#pragma once

#include "store.h"

#include <deque>
#include <variant>

namespace rembrix {

// The steps of one write, gathered on the store's thread and applied at once by
// Store::commit. Putting an object gives it its id and attaches its links right away, so
// that later steps of the same transaction can link to it; link holders clear their
// pending changes only when the transaction commits.
class WriteTransaction : public LinkWriter {
public:
    explicit WriteTransaction(Store& store) : store_(store) {}

    // Throws StoreError when the object does not fit the record layout; the object is
    // then left as it was.
    template <typename T>
    void put(T& object)
    {
        const CollectionSchema<T>& schema = schemaOf<T>();
        const QString& name = schema.description.name;
        const SlotOffsets& layout = store_.slotOffsets(name);
        ByteWriter writer(layout, schema.estimateSize(object, layout));
        schema.serialize(object, writer, layout);

        ObjectId id = schema.getId(object);
        if (id == kUnassignedId)
            id = store_.allocateId(name);
        else
            store_.reserveId(name, id);
        steps_.push_back(Put{name, id, writer.takeBytes()});
        schema.attach(store_.collection<T>(), id, object);
    }

    template <typename T>
    void remove(ObjectId id)
    {
        steps_.push_back(Remove{schemaOf<T>().description.name, id});
    }

    void writeLinkChanges(LinkChanges changes) override { steps_.push_back(std::move(changes)); }
    void onCommitted(std::function<void()> step) override { committedSteps_.push_back(std::move(step)); }

    // On the worker, inside the SQLite transaction.
    void applyTo(ObjectStore& objects) const;
    void runCommittedSteps();

private:
    struct Put {
        QString collection;
        ObjectId id;
        QByteArray bytes;
    };
    struct Remove {
        QString collection;
        ObjectId id;
    };

    Store& store_;
    std::deque<std::variant<Put, Remove, LinkChanges>> steps_; // no moves while it grows
    std::vector<std::function<void()>> committedSteps_;
};

} // namespace rembrix
