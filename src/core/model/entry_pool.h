#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace rembrix {

// Memory for entries of one size, handed out side by side from chunks the pool owns.
// A freed entry goes on the pool's one free list and is the next to be handed out; the
// chunks are given back only with the pool. Not thread-safe, like the containers it serves.
class EntryPool {
public:
    EntryPool() = default;
    EntryPool(const EntryPool&) = delete;
    EntryPool& operator=(const EntryPool&) = delete;

    // The first request fixes the entry size; the allocator asks again only for that size.
    void* allocate(std::size_t size);
    void deallocate(void* entry);
    std::size_t entrySize() const { return entrySize_; }

private:
    struct FreeEntry {
        FreeEntry* next;
    };

    void addChunk();

    std::size_t entrySize_ = 0;
    FreeEntry* free_ = nullptr;
    std::byte* unused_ = nullptr; // the untouched rest of the newest chunk
    std::byte* chunkEnd_ = nullptr;
    std::size_t entriesPerChunk_ = 8;
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

} // namespace rembrix
