#include "exam_result_mixin.h"

#include <algorithm>
#include <cmath>

namespace rembrix {

int ExamResultMixin::getPercentageScore(const QList<Pair<QuestionPtr, bool>>& answers)
{
    // A finished run has answered at least one card; guard anyway, since 0/0 would be NaN.
    if (answers.isEmpty())
        return 0;
    const auto right = std::count_if(answers.begin(), answers.end(),
                                     [](const Pair<QuestionPtr, bool>& answer) { return answer.b; });
    // Division first, in double, then truncation: the order decides cases like 29/50.
    return int(std::trunc(double(right) / double(answers.size()) * 100.0));
}

} // namespace rembrix
