#include "exam_result_mixin.h"

#include "data/data_manager.h"
#include "model/store_error.h"

#include <algorithm>
#include <cmath>

namespace rembrix {

int ExamResultMixin::getPercentageScore(const ExamAnswers& answers)
{
    const auto right
        = std::count_if(answers.begin(), answers.end(), [](const ExamAnswer& answer) { return answer.right; });
    return percentageOf(right, answers.size());
}

int ExamResultMixin::percentageOf(qsizetype right, qsizetype total)
{
    // A finished run has answered at least one card; guard anyway, since 0/0 would be NaN.
    if (total <= 0)
        return 0;
    // Division first, in double, then truncation: the order decides cases like 29/50.
    return int(std::trunc(double(right) / double(total) * 100.0));
}

QFuture<bool> ExamResultMixin::saveResult(const ExamAnswers& answers, const TestPtr& test, TestMode mode)
{
    return saveResult(answers, test, mode, DataManager::library());
}

QFuture<bool> ExamResultMixin::saveResult(const ExamAnswers& answers, const TestPtr& test, TestMode mode,
                                          Library& library)
{
    if (mode == TestMode::practice)
        return QtFuture::makeReadyFuture(true);
    // A record without its test would never be listed: say so rather than store it.
    if (!test)
        return QtFuture::makeReadyFuture(false);
    return library.upsertRecord(buildRecord(answers, mode), test);
}

QFuture<bool> ExamResultMixin::saveResult(const ExamAnswers& answers, TestMode mode, Library& library)
{
    if (mode == TestMode::practice)
        return QtFuture::makeReadyFuture(true);
    return saveResult(answers, testOfFirstCard(answers), mode, library);
}

TestPtr ExamResultMixin::testOfFirstCard(const ExamAnswers& answers)
{
    if (answers.isEmpty() || !answers.first().question)
        return nullptr;
    try {
        return answers.first().question->test().value();
    } catch (const StoreError&) {
        return nullptr;
    }
}

RecordPtr ExamResultMixin::buildRecord(const ExamAnswers& answers, TestMode mode)
{
    auto record = std::make_shared<Record>(position(mode), currentInstant());
    for (const ExamAnswer& answer : answers) {
        if (answer.right)
            record->correctQuestions().add(answer.question);
        else
            record->incorrectQuestions().add(answer.question);
    }
    return record;
}

} // namespace rembrix
