#pragma once

#include "data/library.h"
#include "exam/exam_answers.h"
#include "model/test.h"

#include <QFuture>

namespace rembrix {

// The result page's arithmetic over the answers of a finished run, and the keeping of it.
class ExamResultMixin {
public:
    // Whole percent of first answers that were right, truncated: 29 of 50 gives 57.
    static int getPercentageScore(const ExamAnswers& answers);

    // The run as a new Record linked to `test`: true once it is stored, or when a practice run
    // needs no storing; false when storing failed or there is no test to link it to.
    static QFuture<bool> saveResult(const ExamAnswers& answers, const TestPtr& test, TestMode mode);
    static QFuture<bool> saveResult(const ExamAnswers& answers, const TestPtr& test, TestMode mode,
                                    Library& library);

    // The record of a run, not yet stored: a card drawn several times is linked once per set.
    static RecordPtr buildRecord(const ExamAnswers& answers, TestMode mode);
};

} // namespace rembrix
