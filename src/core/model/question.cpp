#include "question.h"

#include "test.h"

namespace rembrix {

Question::Question(QString answer, QStringList images, std::int64_t order, QString question, QuestionExtras extras)
    : question_(std::move(question)),
      answer_(std::move(answer)),
      order_(order),
      allowedMistakes_(extras.allowedMistakes),
      archived_(extras.archived),
      verbatim_(extras.verbatim),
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
    auto copy = workingCopy();
    copy->setQuestion(ownCopy(question_));
    copy->setAnswer(ownCopy(answer_));
    if (!images_.isEmpty()) { // a list changed in place is first made its own, even an empty one
        for (QString& image : copy->images())
            image = ownCopy(image);
    }
    return copy;
}

std::shared_ptr<Question> Question::workingCopy() const
{
    auto copy = std::make_shared<Question>(answer_, images_, order_, question_,
                                           QuestionExtras{allowedMistakes_, archived_, verbatim_});
    copy->setId(id_);
    return copy;
}

} // namespace rembrix
