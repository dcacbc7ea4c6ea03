#pragma once

#include "model/question.h"
#include "model/test.h"
#include "model/test_mode.h"

#include <QList>
#include <QMetaType>

namespace rembrix {

// One card drawn in a run, and whether the first answer typed for it was right.
struct ExamAnswer {
    QuestionPtr question;
    bool right = false;
};

// The answers of one run, one entry per card drawn, in drawing order.
using ExamAnswers = QList<ExamAnswer>;

// The cards of a run that does not take the whole test, such as the cards missed in another run.
using ExamCards = QList<QuestionPtr>;

} // namespace rembrix

// They travel between the test page and the result page inside the routes' argument maps.
Q_DECLARE_METATYPE(rembrix::ExamAnswers)
Q_DECLARE_METATYPE(rembrix::ExamCards)
Q_DECLARE_METATYPE(rembrix::TestMode)
Q_DECLARE_METATYPE(rembrix::TestPtr)
