/*
 * Flags as verbatim, in place, the cards whose question or answer holds marks that ExamMixin
 * recognises; a flag already set stays.
 */
#include "answer_marks.h"

#include "exam/exam_mixin.h"

namespace rembrix {

bool AnswerMarks::holdsMarks(const TransferCard& card)
{
    return ExamMixin::hasAnswerMarks(card.question) || ExamMixin::hasAnswerMarks(card.answer);
}

void AnswerMarks::keepVerbatim(QList<TransferCard>& cards)
{
    for (TransferCard& card : cards)
        card.verbatim = card.verbatim || holdsMarks(card);
}

} // namespace rembrix
