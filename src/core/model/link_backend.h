#pragma once

#include "object_id.h"

#include <QString>

#include <any>
#include <functional>
#include <vector>

namespace rembrix {

// Which link a link holder stands for: the collection of its owner, the collection of
// its targets and the link's name.
struct LinkAddress {
    QString ownerCollection;
    QString targetCollection;
    QString name;

    bool operator==(const LinkAddress&) const = default;
};

// What saving one link holder asks the store to write.
struct LinkChanges {
    LinkAddress link;
    ObjectId ownerId = kUnassignedId;
    std::vector<ObjectId> linked;
    std::vector<ObjectId> unlinked;
    // A to-one link replaces every target it had with `linked`.
    bool replaceAll = false;
};

// The store as seen from a link holder: where attached links load their targets from.
class LinkBackend {
public:
    virtual ~LinkBackend() = default;

    // New objects for the targets of `link` of the owner `ownerId` (for a reverse link:
    // the objects whose forward link points at the owner), as one QList of std::shared_ptr
    // of the target type: a set of thousands arrives without a wrapper around each.
    // Throws StoreError.
    virtual std::any loadTargets(const LinkAddress& link, ObjectId ownerId) = 0;
};

// One write transaction as seen from a link holder that is being saved.
class LinkWriter {
public:
    virtual ~LinkWriter() = default;

    virtual void writeLinkChanges(LinkChanges changes) = 0;
    // `step` runs once the transaction has committed, and never if it fails, so that a
    // failed save leaves the holder's pending changes in place for the next attempt.
    virtual void onCommitted(std::function<void()> step) = 0;
};

} // namespace rembrix
