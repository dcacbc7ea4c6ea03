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
    // compared, and the tolerance counts the folded texts. A verbatim card's expected text
    // is its one accepted answer.
    static bool isAnswerCorrect(const Question& question, const QString& input, bool flipTerms, bool allowError,
                                AnswerFolding folding = {});
    // What a typed answer is judged by: as isAnswerCorrect, except that white space at the end
    // of the input or of the expected text never decides. A space left at the end by the
    // keyboard or an input method is not a wrong answer, nor is one left at the end of a
    // card's text. White space at the start still counts.
    static bool isTypedAnswerCorrect(const Question& question, const QString& input, bool flipTerms, bool allowError,
                                     AnswerFolding folding = {});
    // Whether the text uses a mark that changes what it accepts: "・" or "[". A "]" without
    // a "[" before it is taken as written.
    static bool hasAnswerMarks(QStringView text);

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
    static bool accepts(const QString& expected, const QString& input, bool verbatim, bool allowError,
                        AnswerFolding folding);

    QuestionPtr _generateRandomQuestionWR(QList<QuestionPtr>& pool);
    QuestionPtr _generateRandomQuestionNR(QList<QuestionPtr>& pool);

    RandomSource _random;
};

} // namespace rembrix
