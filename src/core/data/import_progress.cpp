/*
 * Keeps an import's written and total card counts as relaxed atomics and passes each change to the
 * observer, if set.
 */
#include "import_progress.h"

namespace rembrix {

void ImportProgress::start(qsizetype total)
{
    written_.store(0, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
    if (observer_)
        observer_(0, total);
}

void ImportProgress::advance(qsizetype cards)
{
    // fetch_add returns the old count, say 500, so adding a step of 500 again gives 1000.
    const qsizetype written = written_.fetch_add(cards, std::memory_order_relaxed) + cards;
    if (observer_)
        observer_(written, total());
}

double ImportProgress::fraction() const
{
    const qsizetype all = total();
    return all > 0 ? double(written()) / double(all) : 0.0;
}

} // namespace rembrix
