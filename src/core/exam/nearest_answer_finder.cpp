#include "nearest_answer_finder.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace rembrix {

namespace {

struct Cost {
    int differences = 0;
    int same = 0;

    bool reached() const { return differences != INT_MAX; }
    bool betterThan(const Cost& other) const
    {
        return differences != other.differences ? differences < other.differences
                                                : same > other.same;
    }
};

constexpr Cost kUnreached{INT_MAX, 0};

// How a cell of the table was reached from the one before it on the best path. Between
// equally good ways into a cell the later step wins: the path is read back from the end,
// so a character typed extra or left out that could stand before or after a run in
// common is shown after it ("大きいい" is "大きい" and one "い" too many).
enum class Step : std::uint8_t { start, skip, same, changed, missing, added };

void appendTo(QList<AnswerSegment>& segments, AnswerSegment::Kind kind, QStringView expected,
              QStringView typed)
{
    if (segments.isEmpty() || segments.last().kind != kind)
        segments.append({kind, {}, {}});
    segments.last().expected += expected;
    segments.last().typed += typed;
}

} // namespace

class NearestAnswerFinder::Keys {
public:
    explicit Keys(AnswerFolding folding) : folding_(folding) {}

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
    struct Move {
        Step step;
        QStringView expected;
        QStringView typed;
    };
    Cost cost;
    std::vector<Move> path;

    NearestAnswer answer() const
    {
        NearestAnswer answer;
        answer.differences = cost.differences;
        for (const Move& move : path) {
            answer.answer += move.expected;
            using Kind = AnswerSegment::Kind;
            const Kind kind = move.step == Step::same      ? Kind::same
                              : move.step == Step::changed ? Kind::changed
                              : move.step == Step::missing ? Kind::missing
                                                           : Kind::added;
            appendTo(answer.segments, kind, move.expected, move.typed);
        }
        return answer;
    }
};

NearestAnswerFinder::NearestAnswerFinder(const QString& expected, AnswerFolding folding)
    : pattern_(expected), folding_(folding)
{
}

NearestAnswer NearestAnswerFinder::nearestTo(const QString& input) const
{
    Keys keys(folding_);
    std::vector<Unit> typed;
    appendUnits(input, typed, keys);
    std::optional<Alignment> best;
    for (AnswerPattern::Alternative alternative : pattern_.alternatives())
        consider(candidateOf(alternative, keys), typed, best);
    // Last, as in the list: an alternative as near as the whole text is the one shown.
    consider(wholeTextCandidate(keys), typed, best);
    return best->answer();
}

// Takes the candidate when it is nearer than the best so far. It is aligned within a limit
// of differences that doubles until its nearest path fits, and never beyond the best so far:
// a candidate that needs more cannot be nearer.
void NearestAnswerFinder::consider(const Candidate& candidate, const std::vector<Unit>& input,
                                   std::optional<Alignment>& best)
{
    // Characters typed beyond the longest entry, or missing from the shortest, are
    // differences at least; a limit below that cannot be met.
    const int shortest = fewestCharacters(candidate);
    const int longest = int(candidate.units.size());
    const int typed = int(input.size());
    const int most = longest + typed;
    int limit = std::max({1, shortest - typed, typed - longest});
    while (true) {
        const int bound = best ? std::min(limit, best->cost.differences) : limit;
        if (std::optional<Alignment> alignment = align(candidate, input, bound)) {
            if (!best || alignment->cost.betterThan(best->cost))
                best = std::move(alignment);
            return;
        }
        if ((best && bound >= best->cost.differences) || bound >= most)
            return;
        limit = std::min(most, limit * 2);
    }
}

int NearestAnswerFinder::fewestCharacters(const Candidate& candidate)
{
    const std::vector<qsizetype>& startByEnd = candidate.optionalStartByEnd;
    std::vector<int> fewest(startByEnd.size());
    for (std::size_t row = 1; row < fewest.size(); ++row) {
        fewest[row] = fewest[row - 1] + 1;
        if (startByEnd[row] >= 0)
            fewest[row] = std::min(fewest[row], fewest[std::size_t(startByEnd[row])]);
    }
    return fewest.back();
}

namespace {

// Code units that are a character on their own whatever stands around them (no mark, joiner,
// Hangul jamo, surrogate, line end or prefix among them): printable ASCII, kana, the common
// CJK ideographs and punctuation, full-width ASCII. A text of these needs no boundary finder,
// which costs more than the rest of a search on a long card.
bool standsAlone(char16_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FC)
           || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x3002) || (c >= 0xFF01 && c <= 0xFF5E);
}

} // namespace

void NearestAnswerFinder::appendUnits(QStringView text, std::vector<Unit>& units, Keys& keys) const
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return standsAlone(c.unicode()); })) {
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
NearestAnswerFinder::Candidate NearestAnswerFinder::candidateOf(AnswerPattern::Alternative alternative,
                                                                Keys& keys) const
{
    Candidate candidate;
    for (const AnswerPattern::Part& part : alternative) {
        const qsizetype start = qsizetype(candidate.units.size());
        appendUnits(pattern_.textOf(part), candidate.units, keys);
        candidate.optionalStartByEnd.resize(candidate.units.size() + 1, -1);
        if (part.optional && qsizetype(candidate.units.size()) > start)
            candidate.optionalStartByEnd.back() = start;
    }
    candidate.optionalStartByEnd.resize(candidate.units.size() + 1, -1);
    return candidate;
}

NearestAnswerFinder::Candidate NearestAnswerFinder::wholeTextCandidate(Keys& keys) const
{
    Candidate candidate;
    appendUnits(pattern_.wholeText(), candidate.units, keys);
    candidate.optionalStartByEnd.assign(candidate.units.size() + 1, -1);
    return candidate;
}

// Row r of the table is the first r characters of the alternative (some passed over),
// column c the first c typed characters; each cell holds the cheapest way to line them up.
// A passed-over optional part joins the row where it begins to the row where it ends.
//
// Only a band of each row is kept: the cells through which some path could still end within
// `limit` differences, judged by how many characters each side has left, at least and at
// most. A cell left out lies on no path of `limit` or fewer, so it is never the best way into
// a cell that does, and the result is the same as over the whole table whenever the end is
// reached within the limit.
struct NearestAnswerFinder::Table {
    qsizetype columns;
    std::vector<qsizetype> first; // the band of each row: columns first..last
    std::vector<qsizetype> last;
    std::vector<qsizetype> offset;
    std::vector<int> fewestLeft; // of each row: the fewest characters still to line up
    std::vector<Cost> cost;
    std::vector<Step> step;
    // The columns of each row that some path has reached so far: nothing else needs a look.
    std::vector<qsizetype> firstReached;
    std::vector<qsizetype> lastReached;

    bool holds(qsizetype row, qsizetype column) const { return column >= first[row] && column <= last[row]; }
    std::size_t at(qsizetype row, qsizetype column) const { return std::size_t(offset[row] + column - first[row]); }
    // The differences that a path through the cell has at least, from its start to its end.
    int leastThrough(qsizetype row, qsizetype column) const
    {
        const std::size_t cell = at(row, column);
        const int typedLeft = int(columns - 1 - column);
        const int mostLeft = int(std::ssize(fewestLeft) - 1 - row);
        return cost[cell].differences + std::max({0, typedLeft - mostLeft, fewestLeft[row] - typedLeft});
    }
};

std::optional<NearestAnswerFinder::Alignment> NearestAnswerFinder::align(const Candidate& candidate,
                                                                         const std::vector<Unit>& input, int limit)
{
    const std::vector<Unit>& units = candidate.units;
    const qsizetype rows = qsizetype(units.size()) + 1;
    const qsizetype columns = qsizetype(input.size()) + 1;
    const std::vector<qsizetype>& startByEnd = candidate.optionalStartByEnd;

    Table table{columns, {}, {}, {}, std::vector<int>(std::size_t(rows)), {}, {}, {}, {}};
    // The fewest characters that lead to a row (fewestBefore) and that follow it (fewestLeft).
    std::vector<qsizetype> fewestBefore(static_cast<std::size_t>(rows), 0);
    for (qsizetype row = 1; row < rows; ++row) {
        fewestBefore[row] = fewestBefore[row - 1] + 1;
        if (startByEnd[row] >= 0)
            fewestBefore[row] = std::min(fewestBefore[row], fewestBefore[startByEnd[row]]);
    }
    std::vector<qsizetype> endByStart(std::size_t(rows), -1);
    for (qsizetype row = 0; row < rows; ++row) {
        if (startByEnd[row] >= 0)
            endByStart[startByEnd[row]] = row;
    }
    for (qsizetype row = rows - 2; row >= 0; --row) {
        table.fewestLeft[row] = table.fewestLeft[row + 1] + 1;
        if (endByStart[row] >= 0)
            table.fewestLeft[row] = std::min(table.fewestLeft[row], table.fewestLeft[endByStart[row]]);
    }
    table.first.resize(std::size_t(rows));
    table.last.resize(std::size_t(rows));
    table.offset.resize(std::size_t(rows));
    qsizetype cells = 0;
    const qsizetype end = columns - 1;
    for (qsizetype row = 0; row < rows; ++row) {
        const qsizetype mostLeft = rows - 1 - row;
        table.first[row] = std::max({qsizetype(0), fewestBefore[row] - limit, end - mostLeft - limit});
        table.last[row] = std::min({end, row + limit, end - qsizetype(table.fewestLeft[row]) + limit});
        table.offset[row] = cells;
        cells += std::max(qsizetype(0), table.last[row] - table.first[row] + 1);
    }
    if (!table.holds(0, 0) || !table.holds(rows - 1, end))
        return std::nullopt;
    table.cost.assign(std::size_t(cells), kUnreached);
    table.step.assign(std::size_t(cells), Step::start);
    table.firstReached.assign(std::size_t(rows), columns);
    table.lastReached.assign(std::size_t(rows), -1);

    const auto relax = [&](qsizetype row, qsizetype column, Cost from, int differences, int same, Step how) {
        if (!table.holds(row, column))
            return;
        Cost& cost = table.cost[table.at(row, column)];
        Step& step = table.step[table.at(row, column)];
        const Cost candidateCost{from.differences + differences, from.same + same};
        const bool tie = !cost.betterThan(candidateCost) && how > step;
        if (candidateCost.betterThan(cost) || tie) {
            cost = candidateCost;
            step = how;
            table.firstReached[row] = std::min(table.firstReached[row], column);
            table.lastReached[row] = std::max(table.lastReached[row], column);
        }
    };
    const auto usable = [&](qsizetype row, qsizetype column) {
        return table.cost[table.at(row, column)].reached() && table.leastThrough(row, column) <= limit;
    };

    table.cost[table.at(0, 0)] = {0, 0};
    table.firstReached[0] = table.lastReached[0] = 0;
    for (qsizetype row = 0; row < rows; ++row) {
        if (const qsizetype start = startByEnd[row]; start >= 0) {
            for (qsizetype column = table.firstReached[start]; column <= table.lastReached[start]; ++column) {
                if (usable(start, column))
                    relax(row, column, table.cost[table.at(start, column)], 0, 0, Step::skip);
            }
        }
        // Each step to the right may reach one column further.
        for (qsizetype column = table.firstReached[row]; column <= table.lastReached[row]; ++column) {
            if (column < table.last[row] && usable(row, column))
                relax(row, column + 1, table.cost[table.at(row, column)], 1, 0, Step::added);
        }
        if (row + 1 == rows)
            break;
        const char32_t key = units[std::size_t(row)].key;
        for (qsizetype column = table.firstReached[row]; column <= table.lastReached[row]; ++column) {
            if (!usable(row, column))
                continue;
            const Cost here = table.cost[table.at(row, column)];
            if (column + 1 < columns) {
                const bool same = key == input[std::size_t(column)].key;
                relax(row + 1, column + 1, here, same ? 0 : 1, same ? 1 : 0, same ? Step::same : Step::changed);
            }
            relax(row + 1, column, here, 1, 0, Step::missing);
        }
    }
    const Cost total = table.cost[table.at(rows - 1, end)];
    if (!total.reached() || total.differences > limit)
        return std::nullopt;

    Alignment alignment{total, {}};
    for (qsizetype row = rows - 1, column = end; row > 0 || column > 0;) {
        switch (const Step how = table.step[table.at(row, column)]) {
        case Step::same:
        case Step::changed:
            --row;
            --column;
            alignment.path.push_back({how, units[std::size_t(row)].text, input[std::size_t(column)].text});
            break;
        case Step::missing: --row; alignment.path.push_back({how, units[std::size_t(row)].text, {}}); break;
        case Step::added: --column; alignment.path.push_back({how, {}, input[std::size_t(column)].text}); break;
        case Step::skip: row = startByEnd[row]; break;
        case Step::start: Q_UNREACHABLE();
        }
    }
    std::reverse(alignment.path.begin(), alignment.path.end());
    return alignment;
}

} // namespace rembrix
