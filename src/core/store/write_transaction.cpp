#include "write_transaction.h"

#include "model/store_error.h"

namespace rembrix {

namespace {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Clang 14, which builds the fuzz targets, does not yet deduce an aggregate's arguments.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

void WriteTransaction::applyTo(ObjectStore& objects, const QHash<ObjectId, ObjectId>& storedIds)
{
    assignedIds_.clear(); // what a failed attempt assigned was rolled back with it
    NewRecords batch;
    for (const auto& step : steps_) {
        if (const auto* insert = std::get_if<Insert>(&step)) {
            this->insert(objects, *insert, storedIds, batch);
            continue;
        }
        // Whatever comes next may read or write what the batch holds.
        batch.writeTo(objects);
        std::visit(
            Overloaded{
                [&](const Insert&) {},
                [&](const Put& put) { objects.put(put.collection, put.id, put.bytes); },
                [&](const Remove& remove) {
                    // A stand-in that was never stored has nothing to remove.
                    if (const auto id = storedId(remove.id, storedIds))
                        objects.remove(remove.collection, *id);
                },
                [&](const LinkChanges& changes) { objects.changeLinks(resolved(changes, storedIds)); },
                [&](const WorkerStep& work) { work(objects, [&](ObjectId id) { return resolve(id, storedIds); }); },
            },
            step);
    }
    batch.writeTo(objects);
}

void WriteTransaction::NewRecords::add(ObjectStore& objects, const QString& collection, ObjectId id,
                                       const QByteArray& bytes)
{
    if (collection != collection_)
        writeTo(objects);
    collection_ = collection;
    records_.push_back({id, bytes});
}

void WriteTransaction::NewRecords::writeTo(ObjectStore& objects)
{
    if (records_.empty())
        return;
    objects.insertAll(collection_, records_);
    records_.clear();
}

void WriteTransaction::keepUnknownValues(ByteWriter& writer, const SlotOffsets& layout, const QByteArray& readRecord)
{
    if (layout.unknown.empty() || readRecord.isEmpty())
        return;
    const ByteReader original(readRecord);
    for (const SlotOffsets::UnknownSlot& slot : layout.unknown)
        writer.writeRaw(slot.offset, slot.type, original.rawValue(slot.offset, slot.type));
}

void WriteTransaction::insert(ObjectStore& objects, const Insert& step, const QHash<ObjectId, ObjectId>& storedIds,
                              NewRecords& batch)
{
    // Put again in this transaction, or already stored by an earlier one that committed
    // after this one was built: a write of that object, not another new one.
    ObjectId id = storedId(step.provisionalId, storedIds).value_or(kUnassignedId);
    if (id != kUnassignedId) {
        batch.writeTo(objects);
        objects.put(step.collection, id, step.bytes);
    } else {
        id = objects.allocateId(step.collection);
        batch.add(objects, step.collection, id, step.bytes);
    }
    assignedIds_.insert(step.provisionalId, id);
}

std::optional<ObjectId> WriteTransaction::storedId(ObjectId id, const QHash<ObjectId, ObjectId>& storedIds) const
{
    if (!isProvisionalId(id))
        return id;
    const ObjectId stored = assignedIds_.value(id, storedIds.value(id, kUnassignedId));
    if (stored == kUnassignedId)
        return std::nullopt;
    return stored;
}

ObjectId WriteTransaction::resolve(ObjectId id, const QHash<ObjectId, ObjectId>& storedIds) const
{
    const auto stored = storedId(id, storedIds);
    if (!stored)
        throw StoreError("Cannot link an object that has not been stored yet.");
    return *stored;
}

LinkChanges WriteTransaction::resolved(LinkChanges changes, const QHash<ObjectId, ObjectId>& storedIds) const
{
    changes.ownerId = resolve(changes.ownerId, storedIds);
    for (ObjectId& id : changes.linked)
        id = resolve(id, storedIds);
    // An object never stored has no link to take away.
    std::vector<ObjectId> unlinked;
    for (ObjectId id : changes.unlinked) {
        if (const auto stored = storedId(id, storedIds))
            unlinked.push_back(*stored);
    }
    changes.unlinked = std::move(unlinked);
    return changes;
}

void WriteTransaction::runCommittedSteps()
{
    // Ids first: the link holders' steps find their new targets under their stored ids.
    for (const IdAssignment& assignment : idAssignments_)
        assignment.assign(store_, assignment.object, assignedIds_.value(assignment.provisionalId));
    idAssignments_.clear();
    for (auto& step : committedSteps_)
        step();
    committedSteps_.clear();
}

} // namespace rembrix
