#pragma once

#include "entry_pool.h"
#include "link_attachment.h"
#include "pool_allocator.h"
#include "store_error.h"

#include <QList>

#include <map>
#include <memory>
#include <unordered_map>

namespace rembrix {

// A link from one owner to any number of targets. Holds the current targets (keyed by
// id) and the changes not yet saved (kept by object identity). For an owner that was
// never stored the current targets stay empty: additions wait until it is attached.
template <typename T>
class ToManyLink : public LinkAttachment {
public:
    using Ptr = std::shared_ptr<T>;

    ToManyLink() = default;
    ToManyLink(const ToManyLink&) = delete;
    ToManyLink& operator=(const ToManyLink&) = delete;

    // false when the owner is stored and a target with the same id is already current;
    // otherwise whether the target was not yet a pending addition.
    bool add(const Ptr& target)
    {
        if (isAttached() && target->id() != kUnassignedId) {
            if (state_->current.contains(target->id()))
                return false;
            state_->current.emplace(target->id(), target);
        }
        state_->removed.erase(target.get());
        return state_->added.emplace(target.get(), target).second;
    }

    void addAll(const QList<Ptr>& targets)
    {
        for (const Ptr& target : targets)
            add(target);
    }

    // false when the owner is stored, the set is loaded and no current target has the
    // target's id; otherwise whether the target was not yet a pending removal.
    bool remove(const Ptr& target)
    {
        if (isAttached() && target->id() != kUnassignedId) {
            if (state_->loaded && !state_->current.contains(target->id()))
                return false;
            state_->current.erase(target->id());
        }
        state_->added.erase(target.get());
        return state_->removed.emplace(target.get(), target).second;
    }

    // Both load the set first when its owner is stored and it is not loaded yet.
    qsizetype size()
    {
        loadIfNeeded();
        return qsizetype(state_->current.size());
    }

    QList<Ptr> values()
    {
        loadIfNeeded();
        QList<Ptr> result;
        result.reserve(qsizetype(state_->current.size()));
        for (const auto& [id, target] : state_->current)
            result.append(target);
        return result;
    }

    bool isLoaded() const { return state_->loaded; }
    bool hasPendingChanges() const { return !state_->added.empty() || !state_->removed.empty(); }
    bool isPendingAddition(const Ptr& target) const { return state_->added.contains(target.get()); }
    bool isPendingRemoval(const Ptr& target) const { return state_->removed.contains(target.get()); }

    // The holder learns where it is stored; pending changes of targets that carry an id
    // become current.
    void attach(std::weak_ptr<LinkBackend> backend, const LinkAddress& address, ObjectId ownerId)
    {
        attachTo(std::move(backend), address, ownerId);
        applyPendingToCurrent();
    }

    // Reads the targets from the store now. Throws StoreError.
    void load() { replaceLoaded(loadedTargets()); }

    // Takes targets read elsewhere (an asynchronous load) as the stored state.
    void replaceLoaded(QList<Ptr> targets)
    {
        requireAttached("load");
        state_->current.clear();
        // The store reads targets in ascending id order, so each goes in at the end without a
        // search; any other order only costs the search.
        for (Ptr& target : targets) {
            const ObjectId id = target->id();
            state_->current.emplace_hint(state_->current.end(), id, std::move(target));
        }
        applyPendingToCurrent();
        state_->loaded = true;
    }

    // Forgets what was read: the next read of the size or the contents loads the set again.
    void forgetLoaded()
    {
        state_->current.clear();
        state_->loaded = false;
    }

    // Drops every change not yet saved (a write that failed), and with them what was read,
    // so that the set shows only what the store holds.
    void discardChanges()
    {
        state_->added.clear();
        state_->removed.clear();
        forgetLoaded();
    }
    // The stored targets are read again the next time they are needed.
    void markUnloaded() { state_->loaded = false; }

    // Writes the pending changes into `writer`; they are cleared once it commits. With
    // nothing pending nothing is written. Throws StoreError when the owner or a target
    // was never stored.
    void save(LinkWriter& writer)
    {
        if (!hasPendingChanges())
            return;
        requireAttached("save");
        LinkChanges changes{address(), ownerId(), idsOf(state_->added), idsOf(state_->removed), false};
        writer.writeLinkChanges(std::move(changes));
        writer.onCommitted([weakState = std::weak_ptr<State>(state_), saved = snapshot()] {
            if (const auto state = weakState.lock()) {
                for (const auto& [key, idWhenSaved] : saved.added)
                    settleAddition(*state, key, idWhenSaved);
                for (const T* key : saved.removed)
                    state->removed.erase(key);
                state->loaded = true;
            }
        });
    }

private:
    using IdentitySet = std::unordered_map<const T*, Ptr>;

    // Which pending changes a save wrote, so that its commit clears exactly those. The
    // keys are only compared, never followed.
    struct Pending {
        std::vector<std::pair<const T*, ObjectId>> added; // with the target's id when saved
        std::vector<const T*> removed;
    };

    using Targets = std::map<ObjectId, Ptr, std::less<ObjectId>, PoolAllocator<std::pair<const ObjectId, Ptr>>>;

    struct State {
        // The current targets of a set of thousands lie side by side in a pool of the holder's
        // own rather than scattered over the heap, are reused when the set is read again, and
        // go back at once with the holder. Declared first, so that it outlives them.
        EntryPool entries;
        Targets current{typename Targets::allocator_type(entries)};
        IdentitySet added;
        IdentitySet removed;
        bool loaded = false;
    };

    // A target that was new when saved has been given its stored id by now: it is kept
    // under that id instead of its stand-in.
    static void settleAddition(State& state, const T* key, ObjectId idWhenSaved)
    {
        const auto it = state.added.find(key);
        if (it == state.added.end())
            return;
        const Ptr target = it->second;
        state.added.erase(it);
        if (target->id() != idWhenSaved && state.current.erase(idWhenSaved))
            state.current.insert_or_assign(target->id(), target);
    }

    void loadIfNeeded()
    {
        if (isAttached() && !state_->loaded)
            load();
    }

    QList<Ptr> loadedTargets() const
    {
        std::any targets = loadFromBackend();
        return targets.has_value() ? std::any_cast<QList<Ptr>>(std::move(targets)) : QList<Ptr>();
    }

    void applyPendingToCurrent()
    {
        for (const auto& [key, target] : state_->added) {
            if (target->id() != kUnassignedId)
                state_->current.insert_or_assign(target->id(), target);
        }
        for (const auto& [key, target] : state_->removed) {
            if (target->id() != kUnassignedId)
                state_->current.erase(target->id());
        }
    }

    static std::vector<ObjectId> idsOf(const IdentitySet& targets)
    {
        std::vector<ObjectId> ids;
        ids.reserve(targets.size());
        for (const auto& [key, target] : targets) {
            if (target->id() == kUnassignedId)
                throw StoreError("Cannot link an object that has not been stored yet.");
            ids.push_back(target->id());
        }
        return ids;
    }

    Pending snapshot() const
    {
        Pending saved;
        saved.added.reserve(state_->added.size());
        for (const auto& [key, target] : state_->added)
            saved.added.emplace_back(key, target->id());
        saved.removed.reserve(state_->removed.size());
        for (const auto& [key, target] : state_->removed)
            saved.removed.push_back(key);
        return saved;
    }

    // Shared so that a commit step can outlive the holder without dangling.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace rembrix
