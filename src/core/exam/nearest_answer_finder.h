#pragma once

#include "exam/answer_folding.h"
#include "exam/answer_pattern.h"
#include "exam/nearest_answer.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace rembrix {

// Finds, among the accepted answers of an expected text, the one a typed answer is
// nearest to: the fewest characters typed extra, left out or changed (an edit distance),
// and on a tie the most characters in common, then the earliest in the list. Like the
// matcher it never writes the list out: one table per alternative runs over its parts,
// and an optional part may be passed over at no cost. Only the cells of the table that a
// path of at most a given number of differences can pass through are worked out, with the
// number doubled until the nearest path is found. The first number comes from the
// characters the two texts have in common at most, so a near miss and an answer with
// nothing in common both mostly cost one pass, and an alternative that cannot be nearer
// than the best so far costs none.
//
// A character is a grapheme cluster, so a surrogate pair, an emoji with its modifiers
// or a kana with a combining sound mark is one; it counts as equal to another when both
// fold to the same text.
class NearestAnswerFinder {
public:
    // A verbatim text is its one accepted answer, marks and all.
    NearestAnswerFinder(const QString& expected, AnswerFolding folding, bool verbatim = false);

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
    // A set of keys with room for false hits: a key in the set may share its bit with another.
    using KeyBits = std::array<std::uint64_t, 16>;
    static void addKey(KeyBits& keys, char32_t key);
    // False only when the key is not in the set.
    static bool mayHold(const KeyBits& keys, char32_t key);
    // The characters of an entry (or of an alternative with all its optional parts), for
    // each optional part the row where it ends and the row where it begins, and for each
    // row the fewest characters that lead to it and that follow it.
    struct Candidate {
        std::vector<Unit> units;
        std::vector<qsizetype> optionalStartByEnd; // -1 where no optional part ends
        std::vector<qsizetype> fewestBefore;
        std::vector<qsizetype> fewestLeft;
        KeyBits keys{};

        void clear();
        void measure();
        qsizetype shortest() const { return fewestBefore.back(); }
    };
    struct Alignment;
    struct Table;

    void appendUnits(QStringView text, std::vector<Unit>& units, Keys& keys) const;
    static void appendPlainUnits(QStringView text, std::vector<Unit>& units);
    void fillCandidate(AnswerPattern::Alternative alternative, Keys& keys, Candidate& candidate) const;
    class PlainReader;
    void fillCandidates(Keys& keys, std::vector<Candidate>& candidates) const;
    void fillWholeTextCandidate(Keys& keys, Candidate& candidate) const;
    // The differences that an entry of `shortest` to `longest` characters, all with keys in
    // `keys`, has at least beside the input: those beyond the characters the two could have
    // in common.
    static int fewestDifferences(const KeyBits& keys, qsizetype shortest, qsizetype longest,
                                 const std::vector<Unit>& input);
    static int fewestDifferences(const Candidate& candidate, const std::vector<Unit>& input);
    // True when the whole text, as an entry of its own, is known to be farther than `differences`.
    bool wholeTextIsFarther(const std::vector<Unit>& input, int differences) const;
    struct Scratch;

    NearestAnswer search(const QString& input, Scratch& scratch) const;
    // Writes the candidate's nearest alignment into `alignment` when it costs at most `limit`
    // differences; false when it costs more.
    static bool align(const Candidate& candidate, const std::vector<Unit>& input, int limit, Table& table,
                      Alignment& alignment);
    // `place` is the candidate's place in the list, which settles a tie; `fewest` the
    // differences it has at least.
    static void consider(const Candidate& candidate, qsizetype place, int fewest, Scratch& scratch);

    QString expected_;
    AnswerFolding folding_;
    // Nothing is folded and every code unit of the text is a character of its own.
    bool plain_;
    bool verbatim_;
    // Read only when the text is not plain.
    std::optional<AnswerPattern> pattern_;
};

} // namespace rembrix
