#pragma once

#include "model/instant.h"
#include "model/test_mode.h"

#include <QtGlobal>

#include <vector>

namespace rembrix {

// The share of right answers run after run, one line per mode, for the chart on the statistics
// page. The runs are placed in time order on one axis for all modes, one step per run: runs
// come in clusters (several in an evening, then nothing for a week), and a time axis would
// squeeze each cluster into a vertical stroke.
class ProgressSeries {
public:
    // What the chart needs of one stored run.
    struct Run {
        TestMode mode;
        Instant time;
        qsizetype right = 0;
        qsizetype total = 0;
    };
    // A run on the chart: its place among all the charted runs in time order (0 for the oldest)
    // and its whole percent right.
    struct Point {
        qsizetype order = 0;
        int percent = 0;
        bool operator==(const Point&) const = default;
    };
    struct Line {
        TestMode mode;
        std::vector<Point> points; // oldest first
        // The mean percent of the mode's last kRecentRuns runs, or of all when it has fewer.
        double recentMean = 0;
        int recentCount = 0;
        qsizetype recentFrom = 0; // the place of the oldest of those runs
    };
    static constexpr int kRecentRuns = 10;

    // A run without cards has no share to show and is left out.
    explicit ProgressSeries(std::vector<Run> runs = {});

    bool isEmpty() const { return runCount_ == 0; }
    qsizetype runCount() const { return runCount_; }
    Instant firstTime() const { return firstTime_; }
    Instant lastTime() const { return lastTime_; }
    // One line per mode that has runs: full first, then lives, then practice.
    const std::vector<Line>& lines() const { return lines_; }

    // The lines with at most `budget` + 2 points each, so that a chart never draws more
    // points than it has pixels across. The runs are cut into budget / 2 equally wide
    // buckets, and each line keeps in each bucket its lowest and its highest point (the
    // strokes a pixel column would show anyway), plus its first and last point.
    std::vector<Line> reduced(int budget) const;

private:
    static Line reducedLine(const Line& line, qsizetype buckets, qsizetype runCount);

    std::vector<Line> lines_;
    qsizetype runCount_ = 0;
    Instant firstTime_{};
    Instant lastTime_{};
};

} // namespace rembrix
