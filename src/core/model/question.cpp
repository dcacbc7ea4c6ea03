#include "question.h"

#include "test.h"

namespace rembrix {

Question::Question(QString answer, QStringList images, std::int64_t order, QString question, QuestionExtras extras)
    : question_(std::move(question)),
      answer_(std::move(answer)),
      order_(order),
      allowedMistakes_(extras.allowedMistakes),
      archived_(extras.archived),
      images_(std::move(images))
{
}

namespace {

QString ownCopy(const QString& text)
{
    if (text.isEmpty())
        return text; // nothing on the heap to hold in place
    return QString(text.constData(), text.size());
}

} // namespace

std::shared_ptr<Question> Question::copyWithOwnTexts() const
{
    QStringList images;
    if (!images_.isEmpty()) // reserving nothing would still allocate, for every card without images
        images.reserve(images_.size());
    for (const QString& image : images_)
        images.append(ownCopy(image));
    auto copy = std::make_shared<Question>(ownCopy(answer_), std::move(images), order_, ownCopy(question_),
                                           QuestionExtras{allowedMistakes_, archived_});
    copy->setId(id_);
    return copy;
}

std::shared_ptr<Question> Question::workingCopy() const
{
    auto copy
        = std::make_shared<Question>(answer_, images_, order_, question_, QuestionExtras{allowedMistakes_, archived_});
    copy->setId(id_);
    return copy;
}

} // namespace rembrix
