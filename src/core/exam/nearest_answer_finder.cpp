#include "nearest_answer_finder.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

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

struct NearestAnswerFinder::Alignment {
    Cost cost;
    NearestAnswer answer;
};

NearestAnswerFinder::NearestAnswerFinder(const QString& expected, AnswerFolding folding)
    : pattern_(expected), folding_(folding)
{
}

NearestAnswer NearestAnswerFinder::nearestTo(const QString& input) const
{
    std::vector<Unit> typed;
    appendUnits(input, typed);
    std::optional<Alignment> best;
    const auto consider = [&](const Candidate& candidate) {
        Alignment alignment = align(candidate, typed);
        if (!best || alignment.cost.betterThan(best->cost))
            best = std::move(alignment);
    };
    for (AnswerPattern::Alternative alternative : pattern_.alternatives())
        consider(candidateOf(alternative));
    // Last, as in the list: an alternative as near as the whole text is the one shown.
    consider(wholeTextCandidate());
    return std::move(best->answer);
}

void NearestAnswerFinder::appendUnits(QStringView text, std::vector<Unit>& units) const
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QStringView unit = text.sliced(start, end - start);
        units.push_back({unit, folding_.apply(unit.toString())});
        start = end;
    }
}

// Parts are split into characters one by one, so a character never spans a mark.
NearestAnswerFinder::Candidate NearestAnswerFinder::candidateOf(AnswerPattern::Alternative alternative) const
{
    Candidate candidate;
    for (const AnswerPattern::Part& part : alternative) {
        const qsizetype start = qsizetype(candidate.units.size());
        appendUnits(pattern_.textOf(part), candidate.units);
        candidate.optionalStartByEnd.resize(candidate.units.size() + 1, -1);
        if (part.optional && qsizetype(candidate.units.size()) > start)
            candidate.optionalStartByEnd.back() = start;
    }
    candidate.optionalStartByEnd.resize(candidate.units.size() + 1, -1);
    return candidate;
}

NearestAnswerFinder::Candidate NearestAnswerFinder::wholeTextCandidate() const
{
    Candidate candidate;
    appendUnits(pattern_.wholeText(), candidate.units);
    candidate.optionalStartByEnd.assign(candidate.units.size() + 1, -1);
    return candidate;
}

// Row r of the table is the first r characters of the alternative (some passed over),
// column c the first c typed characters; each cell holds the cheapest way to line them up.
// A passed-over optional part joins the row where it begins to the row where it ends.
NearestAnswerFinder::Alignment NearestAnswerFinder::align(const Candidate& candidate,
                                                          const std::vector<Unit>& input)
{
    const std::vector<Unit>& units = candidate.units;
    const qsizetype rows = qsizetype(units.size()) + 1;
    const qsizetype columns = qsizetype(input.size()) + 1;
    const auto at = [columns](qsizetype row, qsizetype column) { return row * columns + column; };
    std::vector<Cost> cost(std::size_t(rows * columns), kUnreached);
    std::vector<Step> step(cost.size(), Step::start);
    const auto relax = [&](qsizetype to, Cost from, int differences, int same, Step how) {
        const Cost candidateCost{from.differences + differences, from.same + same};
        const bool tie = !cost[to].betterThan(candidateCost) && how > step[to];
        if (candidateCost.betterThan(cost[to]) || tie) {
            cost[to] = candidateCost;
            step[to] = how;
        }
    };

    cost[0] = {0, 0};
    for (qsizetype row = 0; row < rows; ++row) {
        if (const qsizetype start = candidate.optionalStartByEnd[row]; start >= 0) {
            for (qsizetype column = 0; column < columns; ++column) {
                if (cost[at(start, column)].reached())
                    relax(at(row, column), cost[at(start, column)], 0, 0, Step::skip);
            }
        }
        for (qsizetype column = 0; column + 1 < columns; ++column) {
            if (cost[at(row, column)].reached())
                relax(at(row, column + 1), cost[at(row, column)], 1, 0, Step::added);
        }
        if (row + 1 == rows)
            break;
        const QString& key = units[std::size_t(row)].key;
        for (qsizetype column = 0; column < columns; ++column) {
            const Cost here = cost[at(row, column)];
            if (!here.reached())
                continue;
            if (column + 1 < columns) {
                const bool same = key == input[std::size_t(column)].key;
                relax(at(row + 1, column + 1), here, same ? 0 : 1, same ? 1 : 0,
                      same ? Step::same : Step::changed);
            }
            relax(at(row + 1, column), here, 1, 0, Step::missing);
        }
    }

    struct Move {
        Step step;
        qsizetype unit;
        qsizetype typed;
    };
    std::vector<Move> path;
    for (qsizetype row = rows - 1, column = columns - 1; row > 0 || column > 0;) {
        switch (const Step how = step[std::size_t(at(row, column))]) {
        case Step::same:
        case Step::changed: path.push_back({how, --row, --column}); break;
        case Step::missing: path.push_back({how, --row, -1}); break;
        case Step::added: path.push_back({how, -1, --column}); break;
        case Step::skip: row = candidate.optionalStartByEnd[row]; break;
        case Step::start: Q_UNREACHABLE();
        }
    }
    std::reverse(path.begin(), path.end());

    Alignment alignment{cost[std::size_t(at(rows - 1, columns - 1))], {}};
    NearestAnswer& answer = alignment.answer;
    answer.differences = alignment.cost.differences;
    for (const Move& move : path) {
        const QStringView expected = move.unit >= 0 ? units[std::size_t(move.unit)].text : QStringView();
        const QStringView typed = move.typed >= 0 ? input[std::size_t(move.typed)].text : QStringView();
        answer.answer += expected;
        using Kind = AnswerSegment::Kind;
        const Kind kind = move.step == Step::same      ? Kind::same
                          : move.step == Step::changed ? Kind::changed
                          : move.step == Step::missing ? Kind::missing
                                                       : Kind::added;
        appendTo(answer.segments, kind, expected, typed);
    }
    return alignment;
}

} // namespace rembrix
