#include "question.h"

#include "test.h"

namespace rembrix {

Question::Question(QString answer, QStringList images, std::int64_t order, QString question,
                   QuestionExtras extras)
    : question_(std::move(question)), answer_(std::move(answer)), order_(order),
      allowedMistakes_(extras.allowedMistakes), archived_(extras.archived),
      images_(std::move(images))
{
}

} // namespace rembrix
