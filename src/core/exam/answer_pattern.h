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

    // Reads the marks of an expected text as the list builder does, and tells `reader` of
    // each in order: a separator (newAlternative()), a group opening (newGroup(i), where i is
    // the index of its bracket) and each character of text (character(i, optional)). For
    // whoever needs the text's layout without the parts laid out.
    template <typename Reader>
    static void readMarks(QStringView text, Reader& reader);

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

// False after a separator until the next group opens. A separator inside an open group
// leaves the list builder without a group of the new alternative to fill, so the text up to
// the closing bracket goes to all of the new alternative's entries.
template <typename Reader>
void AnswerPattern::readMarks(QStringView text, Reader& reader)
{
    bool inGroup = false;
    bool groupInThisAlternative = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'・') {
            reader.newAlternative();
            groupInThisAlternative = false;
        } else if (c == u'[' && !inGroup) {
            inGroup = true;
            groupInThisAlternative = true;
            reader.newGroup(i);
        } else if (c == u']' && inGroup) {
            inGroup = false;
        } else {
            reader.character(i, inGroup && groupInThisAlternative);
        }
    }
}

} // namespace rembrix
