/*
 * Turns imported cards into serialized records, inserts them in batches and links them all to one
 * test with a single change at the end. Each card gets its id first, then is serialized and also
 * kept in written_. The call operator is const, yet it changes the shared progress_ and written_
 * objects, which the caller may hold as well.
 */
#include "card_import_write.h"

#include "model/question.h"
#include "store/object_store.h"
#include "store/question_collection.h"

#include <vector>

namespace rembrix {

// A null progress or written is replaced by a private object, so the call operator can use both
// without checking.
CardImportWrite::CardImportWrite(QList<TransferCard> cards, QStringList imageNames, Target target, SlotOffsets layout,
                                 std::shared_ptr<ImportProgress> progress, std::shared_ptr<WrittenCards> written)
    : cards_(std::move(cards)),
      imageNames_(std::move(imageNames)),
      target_(std::move(target)),
      layout_(std::move(layout)),
      progress_(progress ? std::move(progress) : std::make_shared<ImportProgress>()),
      written_(written ? std::move(written) : std::make_shared<WrittenCards>())
{
}

QuestionPtr CardImportWrite::cardOf(qsizetype index) const
{
    const TransferCard& card = cards_[index];
    // value() gives an empty string past the end of the list, so a card without a matching name
    // gets no image.
    const QString& image = imageNames_.value(index);
    return std::make_shared<Question>(card.answer, image.isEmpty() ? QStringList() : QStringList{image},
                                      target_.firstOrder + index, card.question,
                                      QuestionExtras{.verbatim = card.verbatim});
}

QByteArray CardImportWrite::recordOf(const Question& card) const
{
    const CollectionSchema<Question>& schema = questionCollection();
    ByteWriter writer(layout_, schema.estimateSize(card, layout_));
    schema.serialize(card, writer, layout_);
    return writer.takeBytes();
}

void CardImportWrite::operator()(ObjectStore& objects, const std::function<ObjectId(ObjectId)>& storedId) const
{
    const QString& collection = questionCollection().description.name;
    LinkChanges links{target_.cardsLink, storedId(target_.testId), {}, {}, false};
    links.linked.reserve(std::size_t(cards_.size()));
    progress_->start(cards_.size());
    // An attempt that failed was rolled back with the cards it wrote.
    written_->clear();
    written_->reserve(std::size_t(cards_.size()));
    // Records go to the store a batch at a time; a step of progress is only reported once its
    // cards are written.
    static_assert(ImportProgress::kStep % qsizetype(kBatch) == 0);
    std::vector<StoredObject> batch;
    batch.reserve(kBatch);
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        const ObjectId id = objects.allocateId(collection);
        const QuestionPtr card = cardOf(i);
        card->setId(id);
        batch.push_back({id, recordOf(*card)});
        written_->emplace_back(id, card);
        links.linked.push_back(id);
        // The second condition flushes the last, partial batch: 250 cards go in as 100, 100 and
        // 50.
        if (batch.size() == kBatch || i + 1 == cards_.size()) {
            objects.insertAll(collection, batch);
            batch.clear();
        }
        // Reports the cards since the last report, so the amounts add up to the total: if the step
        // were 200, 450 cards would give 200, 200 and 50.
        if ((i + 1) % ImportProgress::kStep == 0 || i + 1 == cards_.size())
            progress_->advance((i % ImportProgress::kStep) + 1);
    }
    // Links come last, when each linked id already has its record. Without cards the loop is
    // skipped and this change links nothing.
    objects.changeLinks(links);
}

} // namespace rembrix
