#include "missed_card.h"

#include <QHash>

namespace rembrix {

QList<MissedCard> MissedCard::of(const ExamAnswers& answers, const QStringList& typed)
{
    QList<MissedCard> missed;
    QHash<const Question*, qsizetype> positions;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const ExamAnswer& answer = answers.at(i);
        if (answer.right || !answer.question)
            continue;
        const QString text = typed.value(i);
        const auto known = positions.constFind(answer.question.get());
        if (known != positions.constEnd()) {
            missed[*known].typed = text;
            continue;
        }
        positions.insert(answer.question.get(), missed.size());
        missed.append({answer.question, text});
    }
    return missed;
}

} // namespace rembrix
