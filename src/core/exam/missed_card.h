#pragma once

#include "exam/exam_answers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rembrix {

// A card whose first answer was wrong in a run, with the wrong answer first typed for it.
struct MissedCard {
    QuestionPtr card;
    QString typed;

    // The cards missed in a run, each once, in the order they were first missed. `typed`
    // runs beside `answers` (the first wrong answer of each entry); a card missed in several
    // entries keeps what was typed when it was first missed. Shorter lists count as nothing typed.
    static QList<MissedCard> of(const ExamAnswers& answers, const QStringList& typed);
};

} // namespace rembrix
