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

std::shared_ptr<Question> Question::workingCopy() const
{
    auto copy
        = std::make_shared<Question>(answer_, images_, order_, question_, QuestionExtras{allowedMistakes_, archived_});
    copy->setId(id_);
    return copy;
}

} // namespace rembrix
