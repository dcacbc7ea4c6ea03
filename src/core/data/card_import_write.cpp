#include "card_import_write.h"

#include "model/question.h"
#include "store/object_store.h"
#include "store/question_collection.h"

#include <vector>

namespace rembrix {

CardImportWrite::CardImportWrite(QList<TransferCard> cards, QStringList imageNames, Target target, SlotOffsets layout,
                                 std::shared_ptr<ImportProgress> progress)
    : cards_(std::move(cards)),
      imageNames_(std::move(imageNames)),
      target_(std::move(target)),
      layout_(std::move(layout)),
      progress_(progress ? std::move(progress) : std::make_shared<ImportProgress>())
{
}

QByteArray CardImportWrite::recordOf(qsizetype index) const
{
    const TransferCard& card = cards_[index];
    const QString& image = imageNames_.value(index);
    const Question question(card.answer, image.isEmpty() ? QStringList() : QStringList{image},
                            target_.firstOrder + index, card.question);
    const CollectionSchema<Question>& schema = questionCollection();
    ByteWriter writer(layout_, schema.estimateSize(question, layout_));
    schema.serialize(question, writer, layout_);
    return writer.takeBytes();
}

void CardImportWrite::operator()(ObjectStore& objects, const std::function<ObjectId(ObjectId)>& storedId) const
{
    const QString& collection = questionCollection().description.name;
    LinkChanges links{target_.cardsLink, storedId(target_.testId), {}, {}, false};
    links.linked.reserve(std::size_t(cards_.size()));
    progress_->start(cards_.size());
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        const ObjectId id = objects.allocateId(collection);
        objects.insert(collection, id, recordOf(i));
        links.linked.push_back(id);
        if ((i + 1) % ImportProgress::kStep == 0 || i + 1 == cards_.size())
            progress_->advance((i % ImportProgress::kStep) + 1);
    }
    objects.changeLinks(links);
}

} // namespace rembrix
