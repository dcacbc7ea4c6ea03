#pragma once

#include "exam/answer_folding.h"
#include "exam/answer_pattern.h"
#include "exam/nearest_answer.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace rembrix {

// Finds, among the accepted answers of an expected text, the one a typed answer is
// nearest to: the fewest characters typed extra, left out or changed (an edit distance),
// and on a tie the most characters in common, then the earliest in the list. Like the
// matcher it never writes the list out: one table per alternative runs over its parts,
// and an optional part may be passed over at no cost.
//
// A character is a grapheme cluster, so a surrogate pair, an emoji with its modifiers
// or a kana with a combining sound mark is one; it counts as equal to another when both
// fold to the same text.
class NearestAnswerFinder {
public:
    NearestAnswerFinder(const QString& expected, AnswerFolding folding);

    NearestAnswer nearestTo(const QString& input) const;

private:
    struct Unit {
        QStringView text;
        QString key; // the folded text, which comparisons use
    };
    // The characters of an entry (or of an alternative with all its optional parts), and
    // for each optional part the row where it ends and the row where it begins.
    struct Candidate {
        std::vector<Unit> units;
        std::vector<qsizetype> optionalStartByEnd; // -1 where no optional part ends
    };
    struct Alignment;

    void appendUnits(QStringView text, std::vector<Unit>& units) const;
    Candidate candidateOf(AnswerPattern::Alternative alternative) const;
    Candidate wholeTextCandidate() const;
    static Alignment align(const Candidate& candidate, const std::vector<Unit>& input);

    AnswerPattern pattern_;
    AnswerFolding folding_;
};

} // namespace rembrix
