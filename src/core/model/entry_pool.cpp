/*
 * Serves a request from the free list first, then from the rest of the newest chunk, and adds a
 * chunk only when both are used up.
 */
#include "entry_pool.h"

#include <algorithm>

namespace rembrix {

namespace {

constexpr std::size_t kLargestChunkEntries = 1024;

std::size_t entrySizeFor(std::size_t size)
{
    const std::size_t alignment = alignof(std::max_align_t);
    // Big enough for the free-list pointer and rounded up so that neighbours stay aligned: at
    // alignment 16, 40 becomes 48.
    return (std::max(size, sizeof(void*)) + alignment - 1) / alignment * alignment;
}

} // namespace

void* EntryPool::allocate(std::size_t size)
{
    if (entrySize_ == 0)
        entrySize_ = entrySizeFor(size);
    if (free_) {
        FreeEntry* entry = free_;
        free_ = entry->next;
        return entry;
    }
    // Also true before the first chunk, when both are null; later met exactly, as a chunk holds
    // whole entries.
    if (unused_ == chunkEnd_)
        addChunk();
    void* entry = unused_;
    unused_ += entrySize_;
    return entry;
}

void EntryPool::deallocate(void* entry)
{
    free_ = new (entry) FreeEntry{free_};
}

void EntryPool::addChunk()
{
    // Small sets stay small; a set of thousands takes few chunks.
    const std::size_t bytes = entrySize_ * entriesPerChunk_;
    chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
    unused_ = chunks_.back().get();
    chunkEnd_ = unused_ + bytes;
    entriesPerChunk_ = std::min(entriesPerChunk_ * 2, kLargestChunkEntries);
}

} // namespace rembrix
