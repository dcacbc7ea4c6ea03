#pragma once

#include "entry_pool.h"

#include <cstddef>
#include <new>

namespace rembrix {

// An allocator for node-based containers whose nodes come from an EntryPool; anything
// else (arrays, or nodes of another size) comes from the heap. The pool must outlive
// every container that uses it.
template <typename T>
class PoolAllocator {
public:
    using value_type = T;

    explicit PoolAllocator(EntryPool& pool) noexcept : pool_(&pool) { }
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept : pool_(other.pool())
    {
    }

    T* allocate(std::size_t count)
    {
        if (fromPool(count))
            return static_cast<T*>(pool_->allocate(sizeof(T)));
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (fromPool(count))
            pool_->deallocate(pointer);
        else
            ::operator delete(pointer);
    }

    EntryPool* pool() const noexcept { return pool_; }

    template <typename U>
    bool operator==(const PoolAllocator<U>& other) const noexcept
    {
        return pool_ == other.pool();
    }

private:
    // Decided by the type and count alone, so that a deallocation finds the same answer
    // as the allocation it undoes.
    bool fromPool(std::size_t count) const
    {
        return count == 1 && alignof(T) <= alignof(std::max_align_t)
            && (pool_->entrySize() == 0 || sizeof(T) <= pool_->entrySize());
    }

    EntryPool* pool_;
};

} // namespace rembrix
