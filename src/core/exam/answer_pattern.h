#pragma once

#include "exam/answer_folding.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstdint>
#include <span>

namespace rembrix {

// An expected answer text read as alternatives ("・") made of mandatory and optional
// ("[...]") parts. It accepts exactly the entries of the accepted-answer list that
// ExamMixin::parseAnswer writes out, without writing them out: an alternative with g
// optional parts stands for 2^g entries, and a card with a few dozen of them would
// otherwise need more memory than the machine has.
//
// With a folding, the marks are read in the text as written, so a character that only
// folds into a mark ("［", "･") stays literal; then each part and the whole text are
// folded on their own.
class AnswerPattern {
public:
    struct Part {
        qsizetype offset; // into text_
        qsizetype length;
        bool optional;
    };
    using Alternative = std::span<const Part>;

    explicit AnswerPattern(const QString& expected, AnswerFolding folding = {});

    // True when the input equals some entry of the list.
    bool matches(QStringView input) const;
    // True when the input is within the tolerance of some entry: at most a tenth of the
    // entry's length (rounded down) differs, counted position by position.
    bool matchesWithinError(QStringView input) const;

    // Size of the written-out list: its number of entries and the sum of their lengths.
    // Both saturate at UINT64_MAX.
    std::uint64_t entryCount() const;
    std::uint64_t totalLength() const;

    // The alternatives in the text's order, each a run of mandatory and optional parts.
    QVarLengthArray<Alternative, 4> alternatives() const;
    QStringView textOf(const Part& part) const { return QStringView(text_).sliced(part.offset, part.length); }
    // The whole text, marks and all, which is an entry of its own.
    QStringView wholeText() const { return QStringView(text_).first(wholeLength_); }

private:
    void read();
    void appendText(qsizetype offset, bool optional);
    void fold(AnswerFolding folding);
    bool accepts(QStringView input, bool withinError) const;
    static bool entryMatches(QStringView entry, QStringView input, bool withinError);
    bool alternativeMatches(Alternative parts, QStringView input, bool withinError) const;
    static int allowedDifferences(qsizetype entryLength, bool withinError);

    // The expected text; once folded, the folded whole text followed by each part folded
    // on its own. One string, so that checking without folding copies nothing more.
    QString text_;
    qsizetype wholeLength_;
    QVarLengthArray<Part, 16> parts_;
    // Index into parts_ where each alternative begins.
    QVarLengthArray<qsizetype, 4> alternativeStarts_;
};

} // namespace rembrix
