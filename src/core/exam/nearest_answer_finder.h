#pragma once

#include "exam/answer_folding.h"
#include "exam/answer_pattern.h"
#include "exam/nearest_answer.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace rembrix {

// Finds, among the accepted answers of an expected text, the one a typed answer is
// nearest to: the fewest characters typed extra, left out or changed (an edit distance),
// and on a tie the most characters in common, then the earliest in the list. Like the
// matcher it never writes the list out: one table per alternative runs over its parts,
// and an optional part may be passed over at no cost. Only the cells of the table that a
// path of at most a given number of differences can pass through are worked out, with the
// number doubled until the nearest path is found: a near miss costs little more than a check.
//
// A character is a grapheme cluster, so a surrogate pair, an emoji with its modifiers
// or a kana with a combining sound mark is one; it counts as equal to another when both
// fold to the same text.
class NearestAnswerFinder {
public:
    NearestAnswerFinder(const QString& expected, AnswerFolding folding);

    NearestAnswer nearestTo(const QString& input) const;

private:
    // Equal keys mean equal characters after folding. A character of one code unit that folds
    // to one code unit is its own key; any other gets a number from 0x10000 up, the same
    // number for the same folded text within one search.
    class Keys;
    struct Unit {
        QStringView text;
        char32_t key;
    };
    // The characters of an entry (or of an alternative with all its optional parts), and
    // for each optional part the row where it ends and the row where it begins.
    struct Candidate {
        std::vector<Unit> units;
        std::vector<qsizetype> optionalStartByEnd; // -1 where no optional part ends
    };
    struct Alignment;
    struct Table;

    void appendUnits(QStringView text, std::vector<Unit>& units, Keys& keys) const;
    Candidate candidateOf(AnswerPattern::Alternative alternative, Keys& keys) const;
    Candidate wholeTextCandidate(Keys& keys) const;
    // The candidate's nearest alignment when it costs at most `limit` differences.
    static std::optional<Alignment> align(const Candidate& candidate, const std::vector<Unit>& input, int limit);
    // The characters of the candidate's shortest entry.
    static int fewestCharacters(const Candidate& candidate);
    static void consider(const Candidate& candidate, const std::vector<Unit>& input, std::optional<Alignment>& best);

    AnswerPattern pattern_;
    AnswerFolding folding_;
};

} // namespace rembrix
