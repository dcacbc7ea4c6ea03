#include "answer_pattern.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace rembrix {

namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > kSaturated - b ? kSaturated : a + b;
}

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > kSaturated / b ? kSaturated : a * b;
}

std::uint64_t saturatingPowerOfTwo(qsizetype exponent)
{
    return exponent >= 64 ? kSaturated : std::uint64_t{1} << exponent;
}

// Positions where the entry text, placed at `at`, differs from the input; a position past
// the input's end always differs. Stops counting once `limit` is passed.
int differencesAt(QStringView text, QStringView input, qsizetype at, int limit)
{
    int differences = 0;
    for (qsizetype j = 0; j < text.size() && differences <= limit; ++j) {
        const qsizetype position = at + j;
        if (position >= input.size() || input[position] != text[j])
            ++differences;
    }
    return differences;
}

} // namespace

AnswerPattern::AnswerPattern(const QString& expected, AnswerFolding folding)
    : text_(expected), wholeLength_(expected.size())
{
    read();
    if (folding.foldsAnything())
        fold(folding);
}

// Mirrors how the accepted-answer list is built, unit by unit, but records which text
// goes into which entries instead of copying the entries.
void AnswerPattern::read()
{
    struct Reader {
        AnswerPattern& pattern;

        void newAlternative() { pattern.alternativeStarts_.append(pattern.parts_.size()); }
        // Even an empty group doubles the entries; keep it so the counts stay true.
        void newGroup(qsizetype bracket) { pattern.parts_.append({bracket + 1, 0, true}); }
        void character(qsizetype offset, bool optional) { pattern.appendText(offset, optional); }
    };
    alternativeStarts_.append(0);
    Reader reader{*this};
    readMarks(text_, reader);
}

void AnswerPattern::appendText(qsizetype offset, bool optional)
{
    const bool continuesLastPart = parts_.size() > alternativeStarts_.back() && parts_.back().optional == optional
        && parts_.back().offset + parts_.back().length == offset;
    if (continuesLastPart)
        ++parts_.back().length;
    else
        parts_.append({offset, 1, optional});
}

// A character that composes with the one before it across a mark (a voiced sound mark
// opening an optional part) is folded apart from it; such texts are rare enough.
void AnswerPattern::fold(AnswerFolding folding)
{
    QString folded = folding.apply(text_);
    wholeLength_ = folded.size();
    for (Part& part : parts_) {
        const QString text = folding.apply(text_.sliced(part.offset, part.length));
        part = {folded.size(), text.size(), part.optional};
        folded += text;
    }
    text_ = folded;
}

QVarLengthArray<AnswerPattern::Alternative, 4> AnswerPattern::alternatives() const
{
    QVarLengthArray<Alternative, 4> result;
    for (qsizetype k = 0; k < alternativeStarts_.size(); ++k) {
        const qsizetype end = k + 1 < alternativeStarts_.size() ? alternativeStarts_[k + 1] : parts_.size();
        result.append(Alternative(parts_.data() + alternativeStarts_[k], std::size_t(end - alternativeStarts_[k])));
    }
    return result;
}

bool AnswerPattern::matches(QStringView input) const
{
    return accepts(input, false);
}

bool AnswerPattern::matchesWithinError(QStringView input) const
{
    return accepts(input, true);
}

bool AnswerPattern::accepts(QStringView input, bool withinError) const
{
    // The whole text is an entry of its own, brackets and separators included.
    if (entryMatches(wholeText(), input, withinError))
        return true;
    for (Alternative alternative : alternatives()) {
        if (alternativeMatches(alternative, input, withinError))
            return true;
    }
    return false;
}

bool AnswerPattern::entryMatches(QStringView entry, QStringView input, bool withinError)
{
    const int allowed = allowedDifferences(entry.size(), withinError);
    const qsizetype surplus = std::max<qsizetype>(0, input.size() - entry.size());
    return surplus <= allowed && surplus + differencesAt(entry, input, 0, allowed) <= allowed;
}

int AnswerPattern::allowedDifferences(qsizetype entryLength, bool withinError)
{
    return withinError ? int(std::min<qsizetype>(entryLength / 10, INT_MAX)) : 0;
}

// The entries of one alternative differ only in which optional parts they hold, so they
// are judged together: for each entry length, only the entry that differs least from the
// input matters, since the allowance depends on the length alone and later parts add the
// same differences to every entry of that length. That keeps one number per length
// instead of one per entry.
//
// Aligned to a cache line: otherwise where its inner loop falls against the line boundaries
// moves with whatever code is linked before it, and on the development machine that alone
// made the check of a long card up to 45 % slower.
[[gnu::aligned(64)]] bool AnswerPattern::alternativeMatches(Alternative parts, QStringView input, bool withinError) const
{
    qsizetype longest = 0;
    for (const Part& part : parts)
        longest += part.length;
    // No entry of this alternative may differ in more places than its longest one allows.
    const int budget = allowedDifferences(longest, withinError);

    constexpr int kUnreached = INT_MAX;
    QVarLengthArray<int, 128> fewestDifferences(longest + 1, kUnreached);
    fewestDifferences[0] = 0;
    qsizetype reach = 0;
    for (const Part& part : parts) {
        const QStringView text = textOf(part);
        // From long to short, so each length is read before a shorter one writes to it.
        for (qsizetype length = reach; length >= 0; --length) {
            const int before = fewestDifferences[length];
            if (before == kUnreached)
                continue;
            if (!part.optional)
                fewestDifferences[length] = kUnreached;
            const int after = before + differencesAt(text, input, length, budget - before);
            int& extended = fewestDifferences[length + part.length];
            if (after <= budget)
                extended = std::min(extended, after);
        }
        reach += part.length;
    }

    for (qsizetype length = 0; length <= longest; ++length) {
        const int differences = fewestDifferences[length];
        if (differences == kUnreached)
            continue;
        const qsizetype missing = std::max<qsizetype>(0, input.size() - length);
        if (differences + missing <= allowedDifferences(length, withinError))
            return true;
    }
    return false;
}

std::uint64_t AnswerPattern::entryCount() const
{
    std::uint64_t count = 1; // the whole text
    for (Alternative alternative : alternatives()) {
        const auto optionalParts
            = std::count_if(alternative.begin(), alternative.end(), [](const Part& part) { return part.optional; });
        count = saturatingAdd(count, saturatingPowerOfTwo(optionalParts));
    }
    return count;
}

std::uint64_t AnswerPattern::totalLength() const
{
    std::uint64_t total = std::uint64_t(wholeLength_);
    for (Alternative alternative : alternatives()) {
        qsizetype optionalParts = 0;
        std::uint64_t mandatoryLength = 0, optionalLength = 0;
        for (const Part& part : alternative) {
            (part.optional ? optionalLength : mandatoryLength) += std::uint64_t(part.length);
            optionalParts += part.optional ? 1 : 0;
        }
        // Every entry holds the mandatory text; each optional part is in half of them.
        const std::uint64_t entries = saturatingPowerOfTwo(optionalParts);
        total = saturatingAdd(total, saturatingMultiply(entries, mandatoryLength));
        total = saturatingAdd(total, saturatingMultiply(entries / 2, optionalLength));
    }
    return total;
}

} // namespace rembrix
