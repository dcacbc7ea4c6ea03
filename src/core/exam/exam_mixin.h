#pragma once

#include "exam/answer_folding.h"
#include "exam/nearest_answer.h"
#include "exam/random_source.h"
#include "model/question.h"
#include "model/test_mode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace rembrix {

// Drawing the next card of a running test and judging typed answers; the test page owns
// the pool and mixes this in.
//
// Answer texts: "・" separates alternatives, "[...]" marks an optional part, everything
// else is literal. A "・" inside an open "[" starts a new alternative whose text up to
// the "]" is mandatory, so "[お・ご]飯" accepts "", "お", "ご飯" and the text itself.
class ExamMixin {
public:
    // Draws from the platform's secure seed.
    ExamMixin();
    explicit ExamMixin(RandomSource random);

    // Removes the drawn card from the pool in full runs; otherwise moves it to the end,
    // so that it cannot come twice in a row. An empty pool yields no card.
    QuestionPtr generateRandomQuestion(TestMode mode, QList<QuestionPtr>& pool);

    // With a folding, the input and the expected text are both folded before they are
    // compared, and the tolerance counts the folded texts.
    static bool isAnswerCorrect(const Question& question, const QString& input, bool flipTerms, bool allowError,
                                AnswerFolding folding = {});

    // The accepted answer that the input is nearest to, and where the two differ; for
    // showing a wrong answer beside the right one.
    static NearestAnswer nearestAnswer(const Question& question, const QString& input, bool flipTerms,
                                       AnswerFolding folding = {});

    // Every accepted answer written out, in the order the rules give them. Refused
    // (nullopt) when the list would exceed kMaxAcceptedAnswers entries or
    // kMaxAcceptedAnswersLength code units in all; isAnswerCorrect has no such limit.
    static std::optional<QStringList> parseAnswer(const QString& expected);
    static constexpr std::uint64_t kMaxAcceptedAnswers = 65'536;
    static constexpr std::uint64_t kMaxAcceptedAnswersLength = 16 * 1024 * 1024;

    // Appends c to every entry of the current alternative (from start on), or, inside a
    // group, to the half of them that holds the group.
    static void _addToAnswers(QChar c, qsizetype start, QStringList& answers, bool inGroup, int group);
    // True when some entry differs from the input in at most a tenth of its length.
    static bool _matchWithinError(const QStringList& answers, const QString& input);

private:
    QuestionPtr _generateRandomQuestionWR(QList<QuestionPtr>& pool);
    QuestionPtr _generateRandomQuestionNR(QList<QuestionPtr>& pool);

    RandomSource _random;
};

} // namespace rembrix
