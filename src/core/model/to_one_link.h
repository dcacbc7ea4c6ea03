#pragma once

#include "link_attachment.h"
#include "store_error.h"

#include <QList>

#include <memory>

namespace rembrix {

// A link from one owner to at most one target.
template <typename T>
class ToOneLink : public LinkAttachment {
public:
    using Ptr = std::shared_ptr<T>;

    ToOneLink() = default;
    ToOneLink(const ToOneLink&) = delete;
    ToOneLink& operator=(const ToOneLink&) = delete;

    // For a stored owner whose link is neither loaded nor changed, the value is read from
    // the store first. Throws StoreError when that read fails.
    Ptr value()
    {
        if (isAttached() && !state_->loaded && !state_->changed)
            load();
        return state_->value;
    }

    void setValue(Ptr value)
    {
        if (value.get() != state_->value.get())
            state_->changed = true;
        state_->value = std::move(value);
        state_->loaded = true;
    }

    bool isChanged() const { return state_->changed; }
    bool isLoaded() const { return state_->loaded; }

    void attach(std::weak_ptr<LinkBackend> backend, const LinkAddress& address, ObjectId ownerId)
    {
        attachTo(std::move(backend), address, ownerId);
    }

    // Reads the target from the store now: the first target found, or none.
    void load()
    {
        const std::any loaded = loadFromBackend();
        const QList<Ptr> targets = loaded.has_value() ? std::any_cast<QList<Ptr>>(loaded) : QList<Ptr>();
        state_->value = targets.isEmpty() ? nullptr : targets.front();
        state_->loaded = true;
    }

    // When changed, writes the value as the link's only target into `writer`; the changed
    // flag is cleared once it commits. Throws StoreError when the owner or the target was
    // never stored.
    void save(LinkWriter& writer)
    {
        if (!state_->changed)
            return;
        requireAttached("save");
        LinkChanges changes{address(), ownerId(), {}, {}, true};
        if (state_->value) {
            if (state_->value->id() == kUnassignedId)
                throw StoreError("Cannot link an object that has not been stored yet.");
            changes.linked.push_back(state_->value->id());
        }
        writer.writeLinkChanges(std::move(changes));
        writer.onCommitted([weakState = std::weak_ptr<State>(state_), saved = state_->value.get()] {
            const auto state = weakState.lock();
            if (state && state->value.get() == saved) {
                state->changed = false;
                state->loaded = true;
            }
        });
    }

private:
    struct State {
        Ptr value;
        bool changed = false;
        bool loaded = false;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace rembrix
