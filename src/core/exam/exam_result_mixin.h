#pragma once

#include "data/library.h"
#include "exam/exam_answers.h"
#include "model/test.h"

#include <QFuture>

namespace rembrix {

// The result page's arithmetic over the answers of a finished run, and the keeping of it.
namespace ExamResultMixin {

// Whole percent of first answers that were right, truncated: 29 of 50 gives 57.
int getPercentageScore(const ExamAnswers& answers);
// The same for `right` of `total` answers, such as a stored run's; 0 when there are none.
int percentageOf(qsizetype right, qsizetype total);

// The run as a new Record linked to `test`: true once it is stored, or when a practice run
// needs no storing; false when storing failed or there is no test to link it to.
QFuture<bool> saveResult(const ExamAnswers& answers, const TestPtr& test, TestMode mode);
QFuture<bool> saveResult(const ExamAnswers& answers, const TestPtr& test, TestMode mode, Library& library);
// For a run that does not say which test it was taken from: the test of its first card,
// when that can be read; false when it cannot.
QFuture<bool> saveResult(const ExamAnswers& answers, TestMode mode, Library& library);

// The test of the run's first card; nothing when there is none or it cannot be read.
TestPtr testOfFirstCard(const ExamAnswers& answers);

// The record of a run, not yet stored: a card drawn several times is linked once per set.
RecordPtr buildRecord(const ExamAnswers& answers, TestMode mode);

} // namespace ExamResultMixin

} // namespace rembrix
