#pragma once

#include "model/pair.h"
#include "model/question.h"

#include <QList>

namespace rembrix {

// The result page's arithmetic over the answers of a finished run.
class ExamResultMixin {
public:
    // Whole percent of first answers that were right, truncated: 29 of 50 gives 57.
    static int getPercentageScore(const QList<Pair<QuestionPtr, bool>>& answers);
};

} // namespace rembrix
