#include "missed_card.h"

#include <QHash>

namespace rembrix {

QList<MissedCard> MissedCard::of(const ExamAnswers& answers, const QStringList& typed)
{
    QList<MissedCard> missed;
    QHash<const Question*, qsizetype> positions;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const Pair<QuestionPtr, bool>& answer = answers.at(i);
        if (answer.b || !answer.a)
            continue;
        const QString text = typed.value(i);
        const auto known = positions.constFind(answer.a.get());
        if (known != positions.constEnd()) {
            missed[*known].typed = text;
            continue;
        }
        positions.insert(answer.a.get(), missed.size());
        missed.append({answer.a, text});
    }
    return missed;
}

} // namespace rembrix
