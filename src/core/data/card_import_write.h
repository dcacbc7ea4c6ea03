#pragma once

#include "import_progress.h"

#include "model/link_backend.h"
#include "model/object_id.h"
#include "store/slot_offsets.h"
#include "transfer/transfer_card.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace rembrix {

class ObjectStore;

// The cards of an import written as records on the store's worker, inside the import's
// transaction, and linked to their test there: a hundred thousand cards are never built
// as objects on the window's thread. Holds only values, so it may be handed to the worker.
class CardImportWrite {
public:
    struct Target {
        LinkAddress cardsLink; // the test's link to its cards
        ObjectId testId; // may stand in for a test put earlier in the same transaction
        std::int64_t firstOrder;
    };

    CardImportWrite(QList<TransferCard> cards, QStringList imageNames, Target target, SlotOffsets layout,
                    std::shared_ptr<ImportProgress> progress);

    // `storedId` gives the stored id of an object of this transaction or an earlier one.
    void operator()(ObjectStore& objects, const std::function<ObjectId(ObjectId)>& storedId) const;

private:
    QByteArray recordOf(qsizetype index) const;

    QList<TransferCard> cards_;
    QStringList imageNames_;
    Target target_;
    SlotOffsets layout_;
    std::shared_ptr<ImportProgress> progress_;
};

} // namespace rembrix
