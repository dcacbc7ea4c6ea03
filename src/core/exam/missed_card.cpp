/*
 * Collects the wrongly answered questions of a run in one pass, telling cards apart by pointer,
 * not content.
 */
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
        if (positions.contains(answer.question.get()))
            continue;
        positions.insert(answer.question.get(), missed.size());
        // value() gives a null string past the end of `typed`, where at() must not be called.
        missed.append({answer.question, typed.value(i)});
    }
    return missed;
}

} // namespace rembrix
