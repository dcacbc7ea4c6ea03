#pragma once

#include "link_backend.h"

#include <memory>

namespace rembrix {

// The part every link holder shares: to which store, owner and link it is attached.
class LinkAttachment {
public:
    bool isAttached() const { return attached_; }
    const LinkAddress& address() const { return address_; }
    ObjectId ownerId() const { return ownerId_; }

protected:
    // Attaches the holder, or only replaces the owner id and store when it is already
    // attached to the same link. Throws StoreError when asked to move to another link.
    void attachTo(std::weak_ptr<LinkBackend> backend, const LinkAddress& address, ObjectId ownerId);
    // Throws StoreError when the holder is not attached or its store has gone.
    std::any loadFromBackend() const;
    // Throws StoreError when the owner was never stored.
    void requireAttached(const char* action) const;

private:
    std::weak_ptr<LinkBackend> backend_;
    LinkAddress address_;
    ObjectId ownerId_ = kUnassignedId;
    bool attached_ = false;
};

} // namespace rembrix
