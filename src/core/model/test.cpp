#include "test.h"

#include "question.h"
#include "record.h"

#include <algorithm>
#include <atomic>

namespace rembrix {

Test::Test(std::int64_t order, QString title, TestFlags flags)
    : title_(std::move(title)),
      order_(order),
      flipTerms_(flags.flipTerms),
      allowError_(flags.allowError),
      ignoreWidth_(flags.ignoreWidth),
      ignoreKana_(flags.ignoreKana)
{
}

void Test::setTitle(const QString& title)
{
    title_ = title;
    // A copy, so that listeners may add or remove listeners while being called.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        listener();
}

Test::ListenerId Test::addListener(std::function<void()> listener)
{
    const ListenerId id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Test::removeListener(ListenerId id)
{
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

std::int64_t Test::identityHash() const
{
    // Handed out on first use from a process-wide sequence scrambled so that consecutive
    // objects do not get neighbouring values.
    static std::atomic<std::uint64_t> sequence{0};
    if (identityHash_ == 0) {
        std::uint64_t x = ++sequence * 0x9E3779B97F4A7C15ULL;
        x ^= x >> 31;
        identityHash_ = std::int64_t(x & 0x3FFFFFFF) + 1;
    }
    return identityHash_;
}

std::vector<std::shared_ptr<Question>> Test::getOrderedQuestions()
{
    const QList<std::shared_ptr<Question>> current = questions_.values();
    std::vector<std::shared_ptr<Question>> ordered(current.begin(), current.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a->order() < b->order(); });
    return ordered;
}

} // namespace rembrix
