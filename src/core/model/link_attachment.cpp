/*
 * Ties a link holder to its store, owner and link, and loads targets through a weak reference, so
 * a holder does not keep its store alive.
 */
#include "link_attachment.h"

#include "store_error.h"

namespace rembrix {

void LinkAttachment::attachTo(std::weak_ptr<LinkBackend> backend, const LinkAddress& address, ObjectId ownerId)
{
    if (attached_ && !(address_ == address)) {
        throw StoreError("Link has been moved! It is not allowed to move a link to a different "
                         "collection.");
    }
    backend_ = std::move(backend);
    address_ = address;
    ownerId_ = ownerId;
    attached_ = true;
}

std::any LinkAttachment::loadFromBackend() const
{
    // Comes first because an unattached holder's backend is empty too and would be reported as a
    // closed store.
    requireAttached("load");
    const auto backend = backend_.lock();
    if (!backend)
        throw StoreError("Cannot load link \"" + address_.name.toStdString() + "\": the store is closed.");
    return backend->loadTargets(address_, ownerId_);
}

void LinkAttachment::requireAttached(const char* action) const
{
    if (!attached_) {
        throw StoreError(std::string("Cannot ") + action + " a link whose owner has not been stored yet.");
    }
}

} // namespace rembrix
