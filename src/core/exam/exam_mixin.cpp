#include "exam_mixin.h"

#include "exam/answer_pattern.h"
#include "exam/nearest_answer_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace rembrix {

namespace {

constexpr QChar kSeparator = u'・';

// The text without the white space at its end; shared when it has none.
QString withoutTrailingSpace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return end == text.size() ? text : text.first(end);
}

} // namespace

ExamMixin::ExamMixin() = default;

ExamMixin::ExamMixin(RandomSource random) : _random(std::move(random))
{
}

QuestionPtr ExamMixin::generateRandomQuestion(TestMode mode, QList<QuestionPtr>& pool)
{
    if (pool.isEmpty())
        return nullptr;
    if (mode == TestMode::full)
        return _generateRandomQuestionNR(pool);
    if (pool.size() < 2)
        return pool.first();
    return _generateRandomQuestionWR(pool);
}

// The last card is the one drawn before, so it is left out of the draw.
QuestionPtr ExamMixin::_generateRandomQuestionWR(QList<QuestionPtr>& pool)
{
    Q_ASSERT(pool.size() >= 2 && pool.size() <= std::numeric_limits<quint32>::max());
    const qsizetype last = pool.size() - 1;
    const qsizetype drawn = _random.nextBelow(quint32(last));
    pool.swapItemsAt(drawn, last);
    return pool[last];
}

QuestionPtr ExamMixin::_generateRandomQuestionNR(QList<QuestionPtr>& pool)
{
    Q_ASSERT(!pool.isEmpty() && pool.size() <= std::numeric_limits<quint32>::max());
    return pool.takeAt(_random.nextBelow(quint32(pool.size())));
}

bool ExamMixin::isAnswerCorrect(const Question& question, const QString& input, bool flipTerms, bool allowError,
                                AnswerFolding folding)
{
    const QString& expected = flipTerms ? question.question() : question.answer();
    return accepts(expected, input, question.verbatim(), allowError, folding);
}

bool ExamMixin::isTypedAnswerCorrect(const Question& question, const QString& input, bool flipTerms, bool allowError,
                                     AnswerFolding folding)
{
    const QString& expected = flipTerms ? question.question() : question.answer();
    return accepts(withoutTrailingSpace(expected), withoutTrailingSpace(input), question.verbatim(), allowError,
                   folding);
}

bool ExamMixin::hasAnswerMarks(QStringView text)
{
    return text.contains(kSeparator) || text.contains(u'[');
}

bool ExamMixin::accepts(const QString& expected, const QString& input, bool verbatim, bool allowError,
                        AnswerFolding folding)
{
    // Without folding the input is compared as it is, not copied.
    QString folded;
    const QString& typed = folding.foldsAnything() ? (folded = folding.apply(input)) : input;
    if (verbatim) {
        const QString whole = folding.apply(expected);
        return allowError ? _matchWithinError({whole}, typed) : whole == typed;
    }
    // Most cards have no optional part; their list is no longer than the text, so it is
    // cheapest to write it out and compare.
    if (!expected.contains(u'[')) {
        QStringList answers = expected.split(kSeparator);
        answers.append(expected);
        if (folding.foldsAnything()) {
            for (QString& answer : answers)
                answer = folding.apply(answer);
        }
        return allowError ? _matchWithinError(answers, typed) : answers.contains(typed);
    }
    const AnswerPattern pattern(expected, folding);
    return allowError ? pattern.matchesWithinError(typed) : pattern.matches(typed);
}

NearestAnswer ExamMixin::nearestAnswer(const Question& question, const QString& input, bool flipTerms,
                                       AnswerFolding folding)
{
    const QString& expected = flipTerms ? question.question() : question.answer();
    return NearestAnswerFinder(expected, folding, question.verbatim()).nearestTo(input);
}

std::optional<QStringList> ExamMixin::parseAnswer(const QString& expected)
{
    // Sized before it is built: each optional part doubles its alternative.
    const AnswerPattern pattern(expected);
    if (pattern.entryCount() > kMaxAcceptedAnswers || pattern.totalLength() > kMaxAcceptedAnswersLength)
        return std::nullopt;

    QStringList answers{QString()};
    qsizetype start = 0;
    int group = -1;
    bool inGroup = false;
    for (const QChar c : expected) {
        if (c == kSeparator) {
            start = answers.size();
            answers.append(QString());
            group = -1;
        } else if (c == u'[' && !inGroup) {
            answers.append(answers.sliced(start));
            ++group;
            inGroup = true;
        } else if (c == u']' && inGroup) {
            inGroup = false;
        } else {
            _addToAnswers(c, start, answers, inGroup, group);
        }
    }
    answers.append(expected);
    return answers;
}

void ExamMixin::_addToAnswers(QChar c, qsizetype start, QStringList& answers, bool inGroup, int group)
{
    // A group of -1 inside brackets follows a separator within an open group: there is
    // no group of this alternative to fill, so the text goes to all its entries.
    qsizetype from = start;
    if (inGroup && group >= 0)
        from = group < 62 ? start + (qsizetype{1} << group) : answers.size();
    for (qsizetype i = from; i < answers.size(); ++i)
        answers[i].append(c);
}

bool ExamMixin::_matchWithinError(const QStringList& answers, const QString& input)
{
    for (const QString& entry : answers) {
        const auto allowed = qsizetype(std::floor(double(entry.size()) * 0.1));
        qsizetype differences = std::abs(input.size() - entry.size());
        const qsizetype common = std::min(input.size(), entry.size());
        for (qsizetype j = 0; j < common && differences <= allowed; ++j) {
            if (input[j] != entry[j])
                ++differences;
        }
        if (differences <= allowed)
            return true;
    }
    return false;
}

} // namespace rembrix
