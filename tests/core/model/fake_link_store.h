#pragma once

#include "model/link_backend.h"
#include "model/store_error.h"

#include <QHash>

#include <map>

namespace rembrix::testing {

// Serves link loads from a table filled by the test, and records what saves write.
// Commit steps run only when the test says the transaction committed.
class FakeLinkStore : public LinkBackend, public LinkWriter {
public:
    std::any loadTargets(const LinkAddress& link, ObjectId ownerId) override
    {
        ++loads;
        if (failLoads)
            throw StoreError("disk I/O error");
        return targets[{link.name, ownerId}];
    }

    void writeLinkChanges(LinkChanges changes) override { written.push_back(std::move(changes)); }
    void onCommitted(std::function<void()> step) override { commitSteps.push_back(std::move(step)); }

    void commit()
    {
        for (auto& step : commitSteps)
            step();
        commitSteps.clear();
    }

    // A QList of the targets' shared pointers for each link and owner.
    std::map<std::pair<QString, ObjectId>, std::any> targets;
    std::vector<LinkChanges> written;
    std::vector<std::function<void()>> commitSteps;
    int loads = 0;
    bool failLoads = false;
};

} // namespace rembrix::testing
