#pragma once

#include "import_progress.h"

#include "model/link_backend.h"
#include "model/object_id.h"
#include "model/question.h"
#include "store/slot_offsets.h"
#include "transfer/transfer_card.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rembrix {

class ObjectStore;

// The cards of an import written as records on the store's worker, inside the import's
// transaction, and linked to their test there: a hundred thousand cards are never built
// as objects on the window's thread. Holds only values, so it may be handed to the worker.
// The cards it wrote are handed back by their stored ids, so that the test's card set can be
// made of them instead of decoding every record just written.
class CardImportWrite {
public:
    // In the order written, which is the order of their ids.
    using WrittenCards = std::vector<std::pair<ObjectId, QuestionPtr>>;

    struct Target {
        LinkAddress cardsLink; // the test's link to its cards
        ObjectId testId; // may stand in for a test put earlier in the same transaction
        std::int64_t firstOrder;
    };

    // `written` receives the cards of the last attempt; it is read only once the transaction
    // has committed.
    CardImportWrite(QList<TransferCard> cards, QStringList imageNames, Target target, SlotOffsets layout,
                    std::shared_ptr<ImportProgress> progress, std::shared_ptr<WrittenCards> written);

    // `storedId` gives the stored id of an object of this transaction or an earlier one.
    void operator()(ObjectStore& objects, const std::function<ObjectId(ObjectId)>& storedId) const;

private:
    // Records written to the store at once.
    static constexpr std::size_t kBatch = 100;

    QuestionPtr cardOf(qsizetype index) const;
    QByteArray recordOf(const Question& card) const;

    QList<TransferCard> cards_;
    QStringList imageNames_;
    Target target_;
    SlotOffsets layout_;
    std::shared_ptr<ImportProgress> progress_;
    std::shared_ptr<WrittenCards> written_;
};

} // namespace rembrix
