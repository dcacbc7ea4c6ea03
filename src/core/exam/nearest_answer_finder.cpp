#include "nearest_answer_finder.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <memory>

namespace rembrix {

namespace {

// The cost of a way through the table in one number: the differences in the high half, less
// the characters in common, so that fewer differences and then more in common compare lower.
using Cost = std::int64_t;
constexpr Cost kDifference = Cost(1) << 32;
// Far enough from the largest number that a step or two added to it stays above every cost.
constexpr Cost kUnreached = std::numeric_limits<Cost>::max() / 2;
// The first column reached in a row that none is reached in: beyond every other.
constexpr qsizetype kNoColumn = std::numeric_limits<qsizetype>::max() / 2;

int differencesOf(Cost cost)
{
    return int((cost + kDifference - 1) >> 32);
}

int sameOf(Cost cost)
{
    return int(Cost(differencesOf(cost)) * kDifference - cost);
}

// The differences a path has at least after a cell, where `typed` characters are left to
// line up, `common` of them with a key the alternative may hold, beside the rest of the
// alternative of `fewest` to `most` characters. Against n of those it has max(typed, n) less
// the characters in common, which are no more than min(common, n); as common <= typed, the
// least of that over n is max(typed, fewest) - min(common, most).
qsizetype leastAfter(qsizetype typed, qsizetype common, qsizetype fewest, qsizetype most)
{
    return std::max(typed, fewest) - std::min(common, most);
}

// How a cell of the table was reached from the one before it on the best path. Between
// equally good ways into a cell the later step wins: the path is read back from the end,
// so a character typed extra or left out that could stand before or after a run in
// common is shown after it ("大きいい" is "大きい" and one "い" too many).
enum class Step : std::uint8_t { start, skip, same, changed, missing, added };

// Code units that are a character on their own whatever stands around them (no mark, joiner,
// Hangul jamo, surrogate, line end or prefix among them): printable ASCII, kana, the common
// CJK ideographs and punctuation, full-width ASCII. A text of these needs no boundary finder,
// which costs more than the rest of a search on a long card.
constexpr bool standsAlone(char16_t c)
{
    if (c < 0x3000)
        return c >= 0x20 && c <= 0x7E;
    return c <= 0x3002 || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FC) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xFF01 && c <= 0xFF5E);
}

// The same, one bit per code unit: both texts of a search are looked through unit by unit,
// and a lookup costs less than the comparisons.
constexpr auto kStandsAlone = [] {
    std::array<std::uint64_t, 0x10000 / 64> bits{};
    for (std::uint32_t c = 0; c < 0x10000; ++c)
        bits[c / 64] |= std::uint64_t(standsAlone(char16_t(c))) << (c % 64);
    return bits;
}();

bool allStandAlone(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t unit = c.unicode();
        return (kStandsAlone[unit / 64] >> (unit % 64)) & 1;
    });
}

} // namespace

// Keys share a bit when they are equal modulo its number of bits.
inline void NearestAnswerFinder::addKey(KeyBits& keys, char32_t key)
{
    const std::size_t bit = std::size_t(key) % (keys.size() * 64);
    keys[bit / 64] |= std::uint64_t(1) << (bit % 64);
}

inline bool NearestAnswerFinder::mayHold(const KeyBits& keys, char32_t key)
{
    const std::size_t bit = std::size_t(key) % (keys.size() * 64);
    return (keys[bit / 64] >> (bit % 64)) & 1;
}

class NearestAnswerFinder::Keys {
public:
    explicit Keys(AnswerFolding folding) : folding_(folding) { }

    char32_t of(QStringView unit)
    {
        if (unit.size() == 1 && !folding_.foldsAnything())
            return unit.front().unicode();
        const QString folded = folding_.apply(unit.toString());
        if (folded.size() == 1)
            return folded.front().unicode();
        auto known = longer_.constFind(folded);
        if (known == longer_.cend())
            known = longer_.insert(folded, char32_t(0x10000 + longer_.size()));
        return *known;
    }

private:
    AnswerFolding folding_;
    QHash<QString, char32_t> longer_;
};

// The best path through one candidate's table, from its start, each step with the characters
// it lines up; the answer is written out only for the candidate that wins.
struct NearestAnswerFinder::Alignment {
    using Kind = AnswerSegment::Kind;
    struct Move {
        Kind kind;
        QStringView expected;
        QStringView typed;
    };
    int differences = 0;
    int same = 0;
    qsizetype place = 0; // of the candidate in the list
    // From the end back to the start, as it is read off the table: the first `moves` of the
    // room, which is kept for the next alignment.
    std::vector<Move> path;
    qsizetype moves = 0;

    bool betterThan(const Alignment& other) const
    {
        if (differences != other.differences)
            return differences < other.differences;
        return same != other.same ? same > other.same : place < other.place;
    }

    // Without a folding, characters in common are the same text on both sides.
    NearestAnswer answer(bool folded) const
    {
        NearestAnswer answer;
        answer.differences = differences;
        const Moves first(path.begin() + moves), last(path.begin());
        answer.segments.reserve(runCount());
        qsizetype size = 0;
        for (Moves run = first; run != last;) {
            const Kind kind = run->kind;
            Moves runEnd = std::next(run);
            while (runEnd != last && runEnd->kind == kind)
                ++runEnd;
            QString expected = joined(run, runEnd, &Move::expected);
            QString typed = kind == Kind::same && !folded ? expected : joined(run, runEnd, &Move::typed);
            size += expected.size();
            answer.segments.append(AnswerSegment{kind, std::move(expected), std::move(typed)});
            run = runEnd;
        }
        answer.answer.reserve(size);
        for (const AnswerSegment& segment : std::as_const(answer.segments))
            answer.answer += segment.expected;
        return answer;
    }

private:
    using Moves = std::vector<Move>::const_reverse_iterator;

    qsizetype runCount() const
    {
        qsizetype runs = 0;
        for (qsizetype i = 0; i < moves; ++i)
            runs += i == 0 || path[std::size_t(i)].kind != path[std::size_t(i - 1)].kind ? 1 : 0;
        return runs;
    }

    // The moves' texts one after the other, copied once into a string of the right size.
    static QString joined(Moves begin, Moves end, QStringView Move::*text)
    {
        qsizetype size = 0;
        for (Moves move = begin; move != end; ++move)
            size += ((*move).*text).size();
        if (size == 0)
            return {};
        QString result(size, Qt::Uninitialized);
        QChar* out = result.data();
        // Most moves hold one code unit or two; a loop copies those faster than a call.
        for (Moves move = begin; move != end; ++move) {
            for (QChar c : (*move).*text)
                *out++ = c;
        }
        return result;
    }
};

NearestAnswerFinder::NearestAnswerFinder(const QString& expected, AnswerFolding folding, bool verbatim)
    : expected_(expected),
      folding_(folding),
      plain_(!folding.foldsAnything() && allStandAlone(expected)),
      verbatim_(verbatim)
{
    // Read as written: each character is folded on its own when it is given its key.
    if (!plain_ && !verbatim_)
        pattern_.emplace(expected);
}

// Reads a plain text straight into one candidate per alternative, each code unit a character
// and its own key, without laying out its parts first: on a long card that costs as much as
// the rest of a search of a near miss.
class NearestAnswerFinder::PlainReader {
public:
    PlainReader(QStringView text, std::vector<Candidate>& candidates) : text_(text), candidates_(candidates)
    {
        begin();
    }

    void newAlternative()
    {
        finish();
        ++current_;
        begin();
    }
    // Each group is an optional part of its own, even right after another.
    void newGroup(qsizetype) { endOptional(); }
    void character(qsizetype index, bool optional)
    {
        Candidate& candidate = candidates_[current_];
        if (!optional)
            endOptional();
        else if (optionalStart_ < 0)
            optionalStart_ = qsizetype(candidate.units.size());
        candidate.units.push_back({text_.sliced(index, 1), text_[index].unicode()});
        candidate.optionalStartByEnd.push_back(-1);
    }
    // Ends the alternative read last.
    void finish()
    {
        endOptional();
        candidates_[current_].measure();
    }
    std::size_t alternatives() const { return current_ + 1; }

private:
    void begin()
    {
        if (candidates_.size() <= current_)
            candidates_.resize(current_ + 1);
        candidates_[current_].clear();
        candidates_[current_].optionalStartByEnd.push_back(-1);
    }
    void endOptional()
    {
        Candidate& candidate = candidates_[current_];
        if (optionalStart_ >= 0 && qsizetype(candidate.units.size()) > optionalStart_)
            candidate.optionalStartByEnd.back() = optionalStart_;
        optionalStart_ = -1;
    }

    QStringView text_;
    std::vector<Candidate>& candidates_;
    std::size_t current_ = 0;
    qsizetype optionalStart_ = -1;
};

// Row r of the table is the first r characters of the alternative (some passed over),
// column c the first c typed characters; each cell holds the cheapest way to line them up.
// A passed-over optional part joins the row where it begins to the row where it ends.
//
// Only a band of each row may be worked out: the cells through which some path could still
// end within `limit` differences, judged by how many characters each side has left, at least
// and at most. Within it, a cell is worked out only where some way leads into it, and kept
// only when a path through it can still end within the limit, judged by its cost so far and
// what is left; firstReached..lastReached runs from the first such cell to the last. A cell
// left out lies on no path of `limit` or fewer, and neither does any way into it that ties
// with the best, so the result is the same as over the whole table whenever the end is
// reached within the limit. Only the cells worked out take room, row after row, and the
// room is kept from one pass to the next.
struct NearestAnswerFinder::Table {
    struct Row {
        qsizetype base; // where column 0 of the row would be in `cost` and `step`
        qsizetype firstReached; // kNoColumn while none is
        qsizetype lastReached;

        bool reaches(qsizetype column) const { return column >= firstReached && column <= lastReached; }
    };
    std::vector<Row> rows;
    std::unique_ptr<Cost[]> cost;
    std::unique_ptr<Step[]> step;
    std::vector<qsizetype> commonLeft;
    qsizetype cells = 0; // in use
    qsizetype room = 0;

    // Readies the table for paths of at most `limit` differences; false when the band leaves
    // out the start or the end.
    bool lay(const Candidate& candidate, const std::vector<Unit>& input, int limit);
    // The columns of the row's band.
    static std::pair<qsizetype, qsizetype> band(const Candidate& candidate, qsizetype end, qsizetype row, int limit);
    void makeRoom(qsizetype more);
    void grow(qsizetype needed);
    // What decides which cells of a row are worked out and kept.
    struct RowLimits {
        qsizetype first; // the band
        qsizetype last;
        qsizetype end; // of the input
        qsizetype fewestLeft; // characters of the alternative after the row, at least
        qsizetype mostLeft;
        int limit;
    };
    RowLimits limitsOf(const Candidate& candidate, qsizetype end, qsizetype row, int limit) const;
    Cost kept(Cost cost, const RowLimits& limits, qsizetype column) const;
    // Each returns the row it wrote, to be passed to the next as the row above: read back from
    // `rows`, it would wait for its own stores on every row.
    Row fillFirstRow(const Candidate& candidate, qsizetype end, int limit);
    template <bool passedOver>
    Row fillRow(const Candidate& candidate, const std::vector<Unit>& input, qsizetype row, int limit, Row above);
    Cost costAt(qsizetype row, qsizetype column) const
    {
        const Row& r = rows[std::size_t(row)];
        return r.reaches(column) ? cost[r.base + column] : kUnreached;
    }
    Step stepAt(qsizetype row, qsizetype column) const { return step[rows[std::size_t(row)].base + column]; }
};

// What a search works in besides the texts, kept from one search to the next on the same
// thread: marking one answer after another then allocates nothing, and no lock is needed.
struct NearestAnswerFinder::Scratch {
    std::vector<Unit> typed;
    std::vector<Candidate> candidates;
    std::vector<std::pair<int, qsizetype>> order;
    Table table;
    Alignment trial;
    Alignment best;
    bool found = false;

    static Scratch& ofThisThread()
    {
        thread_local Scratch scratch;
        return scratch;
    }

    // After a long text or one of many alternatives, lets go of the room it took, so that no
    // more than a few hundred kilobytes stay held between searches.
    void trim()
    {
        constexpr std::size_t kKeptUnits = 2048;
        constexpr std::size_t kKeptCandidates = 64;
        constexpr qsizetype kKeptCells = 8192;
        std::size_t units = typed.capacity();
        for (const Candidate& candidate : candidates)
            units += candidate.units.capacity();
        // A path has a move per character of either side at most.
        const std::size_t moves = trial.path.capacity() + best.path.capacity();
        if (units > kKeptUnits || moves > 4 * kKeptUnits || candidates.size() > kKeptCandidates
            || table.room > kKeptCells)
            *this = Scratch();
    }
};

NearestAnswer NearestAnswerFinder::nearestTo(const QString& input) const
{
    Scratch& scratch = Scratch::ofThisThread();
    NearestAnswer answer = search(input, scratch);
    scratch.trim();
    return answer;
}

NearestAnswer NearestAnswerFinder::search(const QString& input, Scratch& scratch) const
{
    Keys keys(folding_);
    std::vector<Unit>& typed = scratch.typed;
    typed.clear();
    typed.reserve(std::size_t(input.size()));
    appendUnits(input, typed, keys);
    // The alternatives that may be nearest are aligned first: an answer with nothing in common
    // with a long alternative is often near a short one, and then the long one needs no table.
    // The earliest in the list still wins a tie.
    std::vector<Candidate>& candidates = scratch.candidates;
    fillCandidates(keys, candidates);
    const qsizetype alternatives = qsizetype(candidates.size()) - 1;
    std::vector<std::pair<int, qsizetype>>& order = scratch.order;
    order.clear();
    for (qsizetype place = 0; place < alternatives; ++place)
        order.emplace_back(fewestDifferences(candidates[std::size_t(place)], typed), place);
    std::sort(order.begin(), order.end());
    scratch.found = false;
    for (const auto& [fewest, place] : order)
        consider(candidates[std::size_t(place)], place, fewest, scratch);
    // Last, as in the list: an alternative as near as the whole text is the one shown.
    if (!scratch.found || !wholeTextIsFarther(typed, scratch.best.differences)) {
        Candidate& whole = candidates.back();
        fillWholeTextCandidate(keys, whole);
        consider(whole, alternatives, fewestDifferences(whole, typed), scratch);
    }
    return scratch.best.answer(folding_.foldsAnything());
}

// Takes the candidate when it is nearer than the best so far. It is aligned within a limit
// of differences that starts at the fewest it can have and doubles until its nearest path
// fits, and never beyond the best so far: a candidate that needs more cannot be nearer.
void NearestAnswerFinder::consider(const Candidate& candidate, qsizetype place, int fewest, Scratch& scratch)
{
    const std::vector<Unit>& input = scratch.typed;
    if (scratch.found && fewest > scratch.best.differences)
        return;
    const int most = int(candidate.units.size() + input.size());
    int limit = std::max(1, fewest);
    while (true) {
        const int bound = scratch.found ? std::min(limit, scratch.best.differences) : limit;
        if (align(candidate, input, bound, scratch.table, scratch.trial)) {
            scratch.trial.place = place;
            if (!scratch.found || scratch.trial.betterThan(scratch.best)) {
                std::swap(scratch.trial, scratch.best);
                scratch.found = true;
            }
            return;
        }
        if ((scratch.found && bound >= scratch.best.differences) || bound >= most)
            return;
        limit = std::min(most, limit * 2);
    }
}

// An entry of n characters beside m typed ones has at least max(n, m) less the characters
// lined up as the same; those are no more than the typed characters whose key the
// candidate holds, nor than the entry's characters.
int NearestAnswerFinder::fewestDifferences(const KeyBits& keys, qsizetype shortest, qsizetype longest,
                                           const std::vector<Unit>& input)
{
    qsizetype common = 0;
    for (const Unit& unit : input)
        common += mayHold(keys, unit.key) ? 1 : 0;
    const qsizetype typed = qsizetype(input.size());
    return int(std::max(typed, shortest) - std::min(common, longest));
}

int NearestAnswerFinder::fewestDifferences(const Candidate& candidate, const std::vector<Unit>& input)
{
    return fewestDifferences(candidate.keys, candidate.shortest(), qsizetype(candidate.units.size()), input);
}

// The whole text is seldom near; when it is plain, its characters are its code units and
// their own keys, so it can be passed over without being split.
bool NearestAnswerFinder::wholeTextIsFarther(const std::vector<Unit>& input, int differences) const
{
    const QStringView text = expected_;
    if (!plain_)
        return false;
    // As many differences as the text is longer than the input, at least.
    if (text.size() - qsizetype(input.size()) > differences)
        return true;
    KeyBits keys{};
    for (QChar c : text)
        addKey(keys, c.unicode());
    return fewestDifferences(keys, text.size(), text.size(), input) > differences;
}

void NearestAnswerFinder::Candidate::clear()
{
    units.clear();
    optionalStartByEnd.clear();
    keys.fill(0);
}

// The fewest characters that lead to each row and that follow it, and the keys held.
void NearestAnswerFinder::Candidate::measure()
{
    // Each row's count is carried to the next in a variable: read back from the array, it
    // would wait for its own store on every row.
    const std::size_t rows = units.size() + 1;
    fewestBefore.resize(rows);
    fewestBefore[0] = 0;
    qsizetype before = 0;
    for (std::size_t row = 1; row < rows; ++row) {
        ++before;
        if (const qsizetype start = optionalStartByEnd[row]; start >= 0)
            before = std::min(before, fewestBefore[std::size_t(start)]);
        fewestBefore[row] = before;
        addKey(keys, units[row - 1].key);
    }
    // From the end back, an optional part's end is met before its start. Parts do not nest,
    // so the one whose start is still to come is all there is to remember.
    fewestLeft.resize(rows);
    fewestLeft[rows - 1] = 0;
    qsizetype left = 0;
    qsizetype pendingStart = optionalStartByEnd[rows - 1];
    qsizetype pendingLeft = 0;
    for (std::size_t row = rows - 1; row-- > 0;) {
        ++left;
        if (qsizetype(row) == pendingStart)
            left = std::min(left, pendingLeft);
        fewestLeft[row] = left;
        if (const qsizetype start = optionalStartByEnd[row]; start >= 0) {
            pendingStart = start;
            pendingLeft = left;
        }
    }
}

// Each code unit a character, and its own key.
void NearestAnswerFinder::appendPlainUnits(QStringView text, std::vector<Unit>& units)
{
    const std::size_t first = units.size();
    units.resize(first + std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        units[first + std::size_t(i)] = {text.sliced(i, 1), text[i].unicode()};
}

void NearestAnswerFinder::appendUnits(QStringView text, std::vector<Unit>& units, Keys& keys) const
{
    if (allStandAlone(text)) {
        if (!folding_.foldsAnything()) {
            appendPlainUnits(text, units);
            return;
        }
        for (qsizetype i = 0; i < text.size(); ++i)
            units.push_back({text.sliced(i, 1), keys.of(text.sliced(i, 1))});
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QStringView unit = text.sliced(start, end - start);
        units.push_back({unit, keys.of(unit)});
        start = end;
    }
}

// Parts are split into characters one by one, so a character never spans a mark.
void NearestAnswerFinder::fillCandidate(AnswerPattern::Alternative alternative, Keys& keys, Candidate& candidate) const
{
    candidate.clear();
    qsizetype length = 0;
    for (const AnswerPattern::Part& part : alternative)
        length += part.length;
    // A character has one code unit at least, so the text's length is room enough.
    candidate.units.reserve(std::size_t(length));
    candidate.optionalStartByEnd.assign(std::size_t(length) + 1, -1);
    for (const AnswerPattern::Part& part : alternative) {
        const qsizetype start = qsizetype(candidate.units.size());
        appendUnits(pattern_->textOf(part), candidate.units, keys);
        if (part.optional && qsizetype(candidate.units.size()) > start)
            candidate.optionalStartByEnd[candidate.units.size()] = start;
    }
    candidate.optionalStartByEnd.resize(candidate.units.size() + 1);
    candidate.measure();
}

// One for each alternative, and room for the whole text after them.
void NearestAnswerFinder::fillCandidates(Keys& keys, std::vector<Candidate>& candidates) const
{
    // No alternatives: the whole text, which comes last, is all there is.
    if (verbatim_) {
        candidates.resize(1);
        return;
    }
    if (plain_) {
        PlainReader reader(expected_, candidates);
        AnswerPattern::readMarks(expected_, reader);
        reader.finish();
        candidates.resize(reader.alternatives() + 1);
        return;
    }
    const auto alternatives = pattern_->alternatives();
    candidates.resize(std::size_t(alternatives.size()) + 1);
    for (qsizetype place = 0; place < alternatives.size(); ++place)
        fillCandidate(alternatives[place], keys, candidates[std::size_t(place)]);
}

void NearestAnswerFinder::fillWholeTextCandidate(Keys& keys, Candidate& candidate) const
{
    candidate.clear();
    candidate.units.reserve(std::size_t(expected_.size()));
    appendUnits(expected_, candidate.units, keys);
    candidate.optionalStartByEnd.assign(candidate.units.size() + 1, -1);
    candidate.measure();
}

inline std::pair<qsizetype, qsizetype> NearestAnswerFinder::Table::band(const Candidate& candidate, qsizetype end,
                                                                        qsizetype row, int limit)
{
    const qsizetype mostLeft = qsizetype(candidate.units.size()) - row;
    return {std::max(std::max(qsizetype(0), candidate.fewestBefore[std::size_t(row)] - limit), end - mostLeft - limit),
            std::min(std::min(end, row + limit), end - candidate.fewestLeft[std::size_t(row)] + limit)};
}

bool NearestAnswerFinder::Table::lay(const Candidate& candidate, const std::vector<Unit>& input, int limit)
{
    const qsizetype end = qsizetype(input.size());
    const qsizetype last = qsizetype(candidate.units.size());
    const auto [startFirst, startLast] = band(candidate, end, 0, limit);
    const auto [endFirst, endLast] = band(candidate, end, last, limit);
    if (startFirst > 0 || startLast < 0 || endFirst > end || endLast < end)
        return false;
    rows.resize(std::size_t(last + 1));
    cells = 0;
    // Left as they come: a cell is read only once it is written.
    // From each column on, the typed characters whose key the alternative may hold.
    commonLeft.resize(std::size_t(end) + 1);
    commonLeft[std::size_t(end)] = 0;
    for (qsizetype column = end; column-- > 0;)
        commonLeft[std::size_t(column)]
            = commonLeft[std::size_t(column + 1)] + (mayHold(candidate.keys, input[std::size_t(column)].key) ? 1 : 0);
    return true;
}

// The cells written so far stay where they are.
inline void NearestAnswerFinder::Table::makeRoom(qsizetype more)
{
    if (cells + more > room)
        grow(cells + more);
}

void NearestAnswerFinder::Table::grow(qsizetype needed)
{
    const qsizetype bigger = std::max(needed, 2 * room);
    auto costs = std::make_unique_for_overwrite<Cost[]>(std::size_t(bigger));
    auto steps = std::make_unique_for_overwrite<Step[]>(std::size_t(bigger));
    std::copy_n(cost.get(), cells, costs.get());
    std::copy_n(step.get(), cells, steps.get());
    cost = std::move(costs);
    step = std::move(steps);
    room = bigger;
}

// Whether a path through a cell of `cost` in the given row and column can still end within the
// limit, judged by what each side has left; a cell that cannot is left out (unreached). At most
// `allowed` differences is a cost of at most allowed * kDifference; what comes from an
// unreached cell is far above it.
inline Cost NearestAnswerFinder::Table::kept(Cost cost, const RowLimits& limits, qsizetype column) const
{
    const qsizetype allowed = limits.limit
        - leastAfter(limits.end - column, commonLeft[std::size_t(column)], limits.fewestLeft, limits.mostLeft);
    return cost > Cost(allowed) * kDifference ? kUnreached : cost;
}

inline NearestAnswerFinder::Table::RowLimits
NearestAnswerFinder::Table::limitsOf(const Candidate& candidate, qsizetype end, qsizetype row, int limit) const
{
    const auto [first, last] = band(candidate, end, row, limit);
    return {first, last, end, candidate.fewestLeft[std::size_t(row)], qsizetype(rows.size()) - 1 - row, limit};
}

// The start, and characters typed before any of the alternative's.
NearestAnswerFinder::Table::Row NearestAnswerFinder::Table::fillFirstRow(const Candidate& candidate, qsizetype end,
                                                                         int limit)
{
    const RowLimits limits = limitsOf(candidate, end, 0, limit);
    makeRoom(limits.last + 1);
    const qsizetype base = cells;
    Cost* const costs = cost.get() + base;
    Step* const steps = step.get() + base;
    Cost left = kept(0, limits, 0);
    costs[0] = left;
    steps[0] = Step::start;
    qsizetype column = 1;
    for (; column <= limits.last && left != kUnreached; ++column) {
        left = kept(left + kDifference, limits, column);
        costs[column] = left;
        steps[column] = Step::added;
    }
    const qsizetype lastReached = left != kUnreached ? column - 1 : column - 2;
    rows[0] = {base, lastReached >= 0 ? 0 : kNoColumn, lastReached};
    cells = base + column;
    return rows[0];
}

// Works out a row's cells from the rows above it, left to right: first where a way from
// another row leads in, then as far as characters typed extra reach. Of equally good ways
// into a cell the one tried last wins, so they are tried in the order of Step. What the loop
// reads of the rows is copied first: written costs could otherwise be the same numbers. Most
// rows reach a few cells only, so the call would cost as much as the loop: it is inlined, in
// one form for rows that an optional part passed over leads into and one for the others.
template <bool passedOver>
inline NearestAnswerFinder::Table::Row NearestAnswerFinder::Table::fillRow(const Candidate& candidate,
                                                                           const std::vector<Unit>& input,
                                                                           qsizetype row, int limit, const Row above)
{
    const RowLimits limits = limitsOf(candidate, qsizetype(input.size()), row, limit);
    const Row begin
        = passedOver ? rows[std::size_t(candidate.optionalStartByEnd[std::size_t(row)])] : Row{0, kNoColumn, -1};
    const qsizetype from = std::min(above.firstReached, begin.firstReached);
    const qsizetype to = std::min(limits.last, std::max(above.lastReached + 1, begin.lastReached));
    const char32_t key = candidate.units[std::size_t(row - 1)].key;
    qsizetype column = std::max(from, limits.first);
    makeRoom(limits.last - column + 1);
    const qsizetype base = cells - column;
    // A row's column c lies at its base + c. The bases are added to indices, never to the
    // pointers: a row that starts far right has a base below zero, and a pointer taken there
    // would point before the table.
    Cost* const costs = cost.get();
    Step* const steps = step.get();
    qsizetype firstReached = kNoColumn, lastReached = -1;
    Cost left = kUnreached;
    // The cell above the one before is the diagonal way in; it is read once, as the one above.
    Cost aboveLeft = column > 0 && above.reaches(column - 1) ? costs[above.base + column - 1] : kUnreached;
    for (; column <= to; ++column) {
        Cost best = kUnreached;
        Step how = Step::start;
        if (passedOver && begin.reaches(column))
            best = costs[begin.base + column], how = Step::skip;
        if (aboveLeft != kUnreached) {
            const bool same = key == input[std::size_t(column - 1)].key;
            const Cost through = aboveLeft + (same ? -1 : kDifference);
            if (through <= best)
                best = through, how = same ? Step::same : Step::changed;
        }
        const Cost aboveHere = above.reaches(column) ? costs[above.base + column] : kUnreached;
        if (aboveHere + kDifference <= best)
            best = aboveHere + kDifference, how = Step::missing;
        if (left + kDifference <= best)
            best = left + kDifference, how = Step::added;
        best = kept(best, limits, column);
        costs[base + column] = best;
        steps[base + column] = how;
        if (best != kUnreached) {
            firstReached = std::min(firstReached, column);
            lastReached = column;
        }
        left = best;
        aboveLeft = aboveHere;
    }
    for (; column <= limits.last && left != kUnreached; ++column) {
        left = kept(left + kDifference, limits, column);
        costs[base + column] = left;
        steps[base + column] = Step::added;
        lastReached = left != kUnreached ? column : lastReached;
    }
    const Row written{base, firstReached, lastReached};
    rows[std::size_t(row)] = written;
    cells = base + column;
    return written;
}

bool NearestAnswerFinder::align(const Candidate& candidate, const std::vector<Unit>& input, int limit, Table& table,
                                Alignment& alignment)
{
    const qsizetype end = qsizetype(input.size());
    if (!table.lay(candidate, input, limit))
        return false;
    const qsizetype rows = qsizetype(candidate.units.size()) + 1;
    Table::Row above = table.fillFirstRow(candidate, end, limit);
    for (qsizetype row = 1; row < rows; ++row) {
        if (candidate.optionalStartByEnd[std::size_t(row)] >= 0)
            above = table.fillRow<true>(candidate, input, row, limit, above);
        else
            above = table.fillRow<false>(candidate, input, row, limit, above);
    }
    const Cost total = table.costAt(rows - 1, end);
    if (total == kUnreached)
        return false;

    alignment.differences = differencesOf(total);
    alignment.same = sameOf(total);
    // A path has a move per row and column at most.
    if (alignment.path.size() < std::size_t(rows + end))
        alignment.path.resize(std::size_t(rows + end));
    Alignment::Move* move = alignment.path.data();
    const std::vector<Unit>& units = candidate.units;
    using Kind = AnswerSegment::Kind;
    for (qsizetype row = rows - 1, column = end; row > 0 || column > 0;) {
        switch (const Step how = table.stepAt(row, column)) {
        case Step::same:
        case Step::changed:
            --row;
            --column;
            *move++ = {how == Step::same ? Kind::same : Kind::changed, units[std::size_t(row)].text,
                       input[std::size_t(column)].text};
            break;
        case Step::missing:
            --row;
            *move++ = {Kind::missing, units[std::size_t(row)].text, {}};
            break;
        case Step::added:
            --column;
            *move++ = {Kind::added, {}, input[std::size_t(column)].text};
            break;
        case Step::skip: row = candidate.optionalStartByEnd[std::size_t(row)]; break;
        case Step::start: Q_UNREACHABLE();
        }
    }
    alignment.moves = move - alignment.path.data();
    return true;
}

} // namespace rembrix
