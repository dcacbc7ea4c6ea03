#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace rembrix {

// How many of an import's cards are written, shared between the store's worker, which writes
// them, and the window's thread, which reads the counts whenever it likes: plain counts, so
// that no object is touched across threads.
class ImportProgress {
public:
    using Observer = std::function<void(qsizetype written, qsizetype total)>;

    // Cards are counted in steps of this many.
    static constexpr qsizetype kStep = 500;

    ImportProgress() = default;
    // `observer` is called on the writing thread at every step. An observer that throws
    // stops the import like any failure of the store: nothing of it is written.
    explicit ImportProgress(Observer observer) : observer_(std::move(observer)) { }

    // On the writing thread.
    void start(qsizetype total);
    void advance(qsizetype cards);

    // From any thread: the write stops at its next batch, and nothing of it is written (once
    // it has committed, a cancel comes too late and changes nothing).
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // What the writer throws then: the import's transaction is rolled back like any failure.
    struct Cancelled : std::runtime_error {
        Cancelled() : std::runtime_error("The import was cancelled.") { }
    };

    qsizetype written() const { return written_.load(std::memory_order_relaxed); }
    qsizetype total() const { return total_.load(std::memory_order_relaxed); }
    // Between 0 and 1; 0 until the write has begun.
    double fraction() const;

private:
    std::atomic<qsizetype> written_{0};
    std::atomic<qsizetype> total_{0};
    std::atomic<bool> cancelled_{false};
    Observer observer_;
};

} // namespace rembrix
