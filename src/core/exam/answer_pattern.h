#pragma once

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
class AnswerPattern {
public:
    explicit AnswerPattern(const QString& expected);

    // True when the input equals some entry of the list.
    bool matches(QStringView input) const;
    // True when the input is within the tolerance of some entry: at most a tenth of the
    // entry's length (rounded down) differs, counted position by position.
    bool matchesWithinError(QStringView input) const;

    // Size of the written-out list: its number of entries and the sum of their lengths.
    // Both saturate at UINT64_MAX.
    std::uint64_t entryCount() const;
    std::uint64_t totalLength() const;

private:
    struct Part {
        qsizetype offset; // into expected_
        qsizetype length;
        bool optional;
    };
    using Alternative = std::span<const Part>;

    void read();
    void appendText(qsizetype offset, bool optional);
    QVarLengthArray<Alternative, 4> alternatives() const;
    bool accepts(QStringView input, bool withinError) const;
    static bool entryMatches(QStringView entry, QStringView input, bool withinError);
    bool alternativeMatches(Alternative parts, QStringView input, bool withinError) const;
    static int allowedDifferences(qsizetype entryLength, bool withinError);

    QString expected_;
    QVarLengthArray<Part, 16> parts_;
    // Index into parts_ where each alternative begins.
    QVarLengthArray<qsizetype, 4> alternativeStarts_;
};

} // namespace rembrix
