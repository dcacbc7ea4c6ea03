#pragma once

#include "exam/nearest_answer.h"

#include <QVariantList>

namespace rembrix {

// A wrong answer and the accepted answer nearest to it, cut into characters for the answer
// view. Each piece is a map {"text", "mark"}: one grapheme cluster, so that a kana with its
// sound mark, a surrogate pair or an emoji sequence is never split, and the kind of
// difference it belongs to ("added", "changed", "missing", or "" where the two agree).
// Single characters let a long answer wrap anywhere, as Japanese text does.
class MarkedAnswer {
public:
    // The typed text: characters typed extra or in place of others are marked.
    static QVariantList typedPieces(const NearestAnswer& nearest);
    // The nearest accepted answer: characters left out or replaced are marked.
    static QVariantList expectedPieces(const NearestAnswer& nearest);

private:
    static QVariantList piecesOf(const NearestAnswer& nearest, QString AnswerSegment::*side,
                                 AnswerSegment::Kind absent);
    static void appendPieces(const QString& text, const QString& mark, QVariantList& pieces);
};

} // namespace rembrix
