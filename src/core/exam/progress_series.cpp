/*
 * Turns stored runs into one line of percentages per mode, then thins those lines to fit a chart.
 * The constructor does the lasting work: it drops, sorts and numbers the runs, and a run's place
 * in that shared order is its place on the axis in whichever line it falls. reduced() works on
 * copies and cuts the lines by the same order, so kept points stay aligned across modes.
 */
#include "progress_series.h"

#include "exam/exam_result_mixin.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace rembrix {

namespace {

// The order of the lines, as the statistics page orders its columns.
constexpr std::array<TestMode, 3> kLineOrder{TestMode::full, TestMode::lives, TestMode::practice};

} // namespace

ProgressSeries::ProgressSeries(std::vector<Run> runs)
{
    // Dropped before the count is taken, so that places run from 0 to runCount_ - 1 without gaps.
    std::erase_if(runs, [](const Run& run) { return run.total <= 0; });
    // Stable, so that runs stored at the same instant keep the order they came in.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.time < b.time; });
    runCount_ = qsizetype(runs.size());
    if (runs.empty())
        return;
    firstTime_ = runs.front().time;
    lastTime_ = runs.back().time;
    for (TestMode mode : kLineOrder) {
        Line line{mode, {}, 0, 0, 0};
        for (qsizetype order = 0; order < runCount_; ++order) {
            const Run& run = runs[std::size_t(order)];
            if (run.mode == mode)
                line.points.push_back({order, ExamResultMixin::percentageOf(run.right, run.total)});
        }
        if (line.points.empty())
            continue;
        // At least 1 here, as a mode without points was skipped, so the mean never divides by
        // zero. With 14 points the last 10 count, and recentFrom is the order of the fifth.
        const std::size_t recent = std::min(line.points.size(), std::size_t(kRecentRuns));
        const int sum = std::accumulate(line.points.end() - qsizetype(recent), line.points.end(), 0,
                                        [](int total, const Point& point) { return total + point.percent; });
        line.recentCount = int(recent);
        line.recentMean = double(sum) / double(recent);
        line.recentFrom = (line.points.end() - qsizetype(recent))->order;
        lines_.push_back(std::move(line));
    }
}

std::vector<ProgressSeries::Line> ProgressSeries::reduced(int budget) const
{
    const qsizetype buckets = std::max(1, budget / 2);
    std::vector<Line> result;
    result.reserve(lines_.size());
    for (const Line& line : lines_) {
        if (qsizetype(line.points.size()) <= std::max(budget, 2))
            result.push_back(line);
        else
            result.push_back(reducedLine(line, buckets, runCount_));
    }
    return result;
}

ProgressSeries::Line ProgressSeries::reducedLine(const Line& line, qsizetype buckets, qsizetype runCount)
{
    // The recent figures come from the full line, as the kept points alone could give another
    // mean.
    Line reduced{line.mode, {}, line.recentMean, line.recentCount, line.recentFrom};
    // Points come in rising order, so those of one bucket lie side by side: with 1000 runs and 100
    // buckets, orders 430 to 439 fall in bucket 43.
    const auto bucketOf = [&](const Point& point) { return point.order * buckets / runCount; };
    const std::vector<Point>& points = line.points;
    reduced.points.push_back(points.front());
    for (std::size_t first = 0; first < points.size();) {
        const qsizetype bucket = bucketOf(points[first]);
        std::size_t end = first;
        std::size_t lowest = first;
        std::size_t highest = first;
        for (; end < points.size() && bucketOf(points[end]) == bucket; ++end) {
            if (points[end].percent < points[lowest].percent)
                lowest = end;
            if (points[end].percent > points[highest].percent)
                highest = end;
        }
        // In time order, and each point once (the first point may already be in).
        for (std::size_t kept : {std::min(lowest, highest), std::max(lowest, highest)}) {
            if (reduced.points.back().order != points[kept].order)
                reduced.points.push_back(points[kept]);
        }
        // Past the old value by at least one, since a point falls in its own bucket, so the loop
        // ends.
        first = end;
    }
    if (reduced.points.back().order != points.back().order)
        reduced.points.push_back(points.back());
    return reduced;
}

} // namespace rembrix
