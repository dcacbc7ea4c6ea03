#include "write_transaction.h"

namespace rembrix {

namespace {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

} // namespace

void WriteTransaction::applyTo(ObjectStore& objects) const
{
    for (const auto& step : steps_) {
        std::visit(Overloaded{
                       [&](const Put& put) { objects.put(put.collection, put.id, put.bytes); },
                       [&](const Remove& remove) { objects.remove(remove.collection, remove.id); },
                       [&](const LinkChanges& changes) { objects.changeLinks(changes); },
                   },
                   step);
    }
}

void WriteTransaction::runCommittedSteps()
{
    for (auto& step : committedSteps_)
        step();
    committedSteps_.clear();
}

} // namespace rembrix
