#pragma once

#include "model/pair.h"
#include "model/question.h"
#include "model/test.h"
#include "model/test_mode.h"

#include <QList>
#include <QMetaType>

namespace rembrix {

// The answers of one run, one entry per card drawn, in drawing order: `a` the card, `b` true
// when the first answer typed for it was right.
using ExamAnswers = QList<Pair<QuestionPtr, bool>>;

} // namespace rembrix

// Both travel from the test page to the result page inside the route's argument map.
Q_DECLARE_METATYPE(rembrix::ExamAnswers)
Q_DECLARE_METATYPE(rembrix::TestMode)
Q_DECLARE_METATYPE(rembrix::TestPtr)
