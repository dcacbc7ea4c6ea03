// The chart's lines: runs in time order on one axis, one line per mode, the mean of the last
// ten runs, and the reduction that keeps a chart of ten thousand runs within its pixels.
#include "../support/columns.h"
#include "exam/progress_series.h"

#include <QTest>

#include <algorithm>

using namespace rembrix;
using namespace rembrix::testing;

using Run = ProgressSeries::Run;
using Point = ProgressSeries::Point;

namespace {

Instant minute(int n)
{
    return instantFromMicroseconds(std::int64_t(n) * 60'000'000);
}

Run run(TestMode mode, int atMinute, qsizetype right, qsizetype total = 10)
{
    return {mode, minute(atMinute), right, total};
}

// "mode:order=percent ..." for every line, which reads well in a failed comparison.
QString describe(const std::vector<ProgressSeries::Line>& lines)
{
    QStringList parts;
    for (const ProgressSeries::Line& line : lines) {
        QStringList points;
        for (const Point& point : line.points)
            points << QStringLiteral("%1=%2").arg(point.order).arg(point.percent);
        parts << name(line.mode) + QStringLiteral(":") + points.join(u' ');
    }
    return parts.join(QStringLiteral(" | "));
}

// A jagged line of `count` runs alternating between full and lives, with a single low and a
// single high run in the middle of the full ones.
std::vector<Run> manyRuns(int count, int lowAt, int highAt)
{
    std::vector<Run> runs;
    for (int i = 0; i < count; ++i) {
        const TestMode mode = i % 2 == 0 ? TestMode::full : TestMode::lives;
        qsizetype right = 40 + (i * 7919 % 21); // 40..60
        if (i == lowAt)
            right = 0;
        if (i == highAt)
            right = 100;
        runs.push_back({mode, minute(i), right, 100});
    }
    return runs;
}

} // namespace

class ProgressSeriesTest : public QObject {
    Q_OBJECT

private slots:
    void linesFollowTheRunsInTimeOrder_data()
    {
        addColumns<std::vector<Run>, QString>("runs", "lines");
        QTest::newRow("no runs") << std::vector<Run>{} << QString();
        QTest::newRow("one full run") << std::vector<Run>{run(TestMode::full, 5, 7)} << "full:0=70";
        QTest::newRow("one mode, given newest first")
            << std::vector<Run>{run(TestMode::lives, 30, 3), run(TestMode::lives, 20, 2), run(TestMode::lives, 10, 1)}
            << "lives:0=10 1=20 2=30";
        QTest::newRow("two modes share one axis, full first")
            << std::vector<Run>{run(TestMode::lives, 2, 5), run(TestMode::full, 3, 9), run(TestMode::full, 1, 8)}
            << "full:0=80 2=90 | lives:1=50";
        QTest::newRow("all three modes") << std::vector<Run>{run(TestMode::practice, 1, 1), run(TestMode::lives, 2, 2),
                                                             run(TestMode::full, 3, 3)}
                                         << "full:2=30 | lives:1=20 | practice:0=10";
        QTest::newRow("the same instant keeps the given order")
            << std::vector<Run>{run(TestMode::full, 4, 1), run(TestMode::full, 4, 2)} << "full:0=10 1=20";
        QTest::newRow("percent truncated as the result page does")
            << std::vector<Run>{run(TestMode::full, 1, 29, 50), run(TestMode::full, 2, 2, 3)} << "full:0=57 1=66";
        QTest::newRow("a run without cards is left out")
            << std::vector<Run>{run(TestMode::full, 1, 0, 0), run(TestMode::lives, 2, 1, 2)} << "lives:0=50";
    }

    void linesFollowTheRunsInTimeOrder()
    {
        QFETCH(std::vector<Run>, runs);
        QFETCH(QString, lines);
        const ProgressSeries series(runs);
        QCOMPARE(describe(series.lines()), lines);
        QCOMPARE(series.isEmpty(), lines.isEmpty());
    }

    void theAxisSpansTheFirstToTheLastRun()
    {
        const ProgressSeries series({run(TestMode::lives, 20, 1), run(TestMode::full, 50, 1),
                                     run(TestMode::full, 10, 1), run(TestMode::full, 5, 0, 0)});
        QCOMPARE(series.runCount(), 3);
        QCOMPARE(series.firstTime(), minute(10));
        QCOMPARE(series.lastTime(), minute(50));
    }

    void theMeanIsOverTheLastTenRunsOfEachMode_data()
    {
        addColumns<std::vector<Run>, double, int, qsizetype>("runs", "fullMean", "fullCount", "fullFrom");
        std::vector<Run> three{run(TestMode::full, 1, 5), run(TestMode::full, 2, 6), run(TestMode::full, 3, 10)};
        QTest::newRow("fewer than ten: all of them") << three << 70.0 << 3 << qsizetype(0);
        std::vector<Run> ten;
        for (int i = 0; i < 10; ++i)
            ten.push_back(run(TestMode::full, i, i));
        QTest::newRow("exactly ten") << ten << 45.0 << 10 << qsizetype(0);
        // Twelve runs, the two oldest at 0% and 100%: only runs 2..11 (20% up to 100%, twice) count.
        std::vector<Run> twelve{run(TestMode::full, 0, 0), run(TestMode::full, 1, 10)};
        for (int i = 2; i < 12; ++i)
            twelve.push_back(run(TestMode::full, i, std::min(i, 10)));
        QTest::newRow("more than ten: the newest ten") << twelve << 64.0 << 10 << qsizetype(2);
        // Given newest first, with lives runs in between that do not count for full.
        std::vector<Run> mixed;
        for (int i = 14; i >= 0; --i)
            mixed.push_back(run(i % 3 == 0 ? TestMode::lives : TestMode::full, i, i % 3 == 0 ? 0 : 10));
        mixed.push_back(run(TestMode::full, -1, 0));
        QTest::newRow("newest ten of the mode, not of all runs") << mixed << 100.0 << 10 << qsizetype(2);
    }

    void theMeanIsOverTheLastTenRunsOfEachMode()
    {
        QFETCH(std::vector<Run>, runs);
        QFETCH(double, fullMean);
        QFETCH(int, fullCount);
        QFETCH(qsizetype, fullFrom);
        const ProgressSeries series(runs);
        const auto full = std::find_if(series.lines().begin(), series.lines().end(),
                                       [](const ProgressSeries::Line& line) { return line.mode == TestMode::full; });
        QVERIFY(full != series.lines().end());
        QCOMPARE(full->recentMean, fullMean);
        QCOMPARE(full->recentCount, fullCount);
        QCOMPARE(full->recentFrom, fullFrom);
    }

    void reductionKeepsTheEndsAndTheExtremes_data()
    {
        addColumns<int, int>("count", "budget");
        QTest::newRow("a hundred runs into twenty points") << 100 << 20;
        QTest::newRow("ten thousand runs into six hundred") << 10'000 << 600;
        QTest::newRow("ten thousand runs into two") << 10'000 << 2;
        QTest::newRow("ten thousand runs into an odd budget") << 10'000 << 99;
    }

    void reductionKeepsTheEndsAndTheExtremes()
    {
        QFETCH(int, count);
        QFETCH(int, budget);
        const int lowAt = count / 3 * 2; // a full run (even)
        const int highAt = count / 2 + 1 - (count / 2 + 1) % 2; // a full run near the middle
        const ProgressSeries series(manyRuns(count, lowAt, highAt));
        const std::vector<ProgressSeries::Line> reduced = series.reduced(budget);
        QCOMPARE(reduced.size(), series.lines().size());
        for (std::size_t i = 0; i < reduced.size(); ++i) {
            const std::vector<Point>& all = series.lines()[i].points;
            const std::vector<Point>& kept = reduced[i].points;
            QVERIFY2(qsizetype(kept.size()) <= budget + 2, qPrintable(QString::number(kept.size())));
            QVERIFY(kept.size() < all.size());
            QCOMPARE(kept.front(), all.front());
            QCOMPARE(kept.back(), all.back());
            // Every kept point is a run of the line, in time order, each once.
            for (std::size_t k = 0; k < kept.size(); ++k) {
                QVERIFY(std::find(all.begin(), all.end(), kept[k]) != all.end());
                if (k > 0)
                    QVERIFY(kept[k - 1].order < kept[k].order);
            }
            // The line reaches as low and as high as all its runs do.
            const auto byPercent = [](const Point& a, const Point& b) { return a.percent < b.percent; };
            const auto [low, high] = std::minmax_element(all.begin(), all.end(), byPercent);
            const auto [keptLow, keptHigh] = std::minmax_element(kept.begin(), kept.end(), byPercent);
            QCOMPARE(keptLow->percent, low->percent);
            QCOMPARE(keptHigh->percent, high->percent);
            // The mean is of the runs, not of the points kept.
            QCOMPARE(reduced[i].recentMean, series.lines()[i].recentMean);
        }
        QCOMPARE(series.lines()[0].points[std::size_t(lowAt / 2)].percent, 0);
        QCOMPARE(series.lines()[0].points[std::size_t(highAt / 2)].percent, 100);
    }

    void aLineWithinTheBudgetIsKeptWhole()
    {
        const ProgressSeries series(manyRuns(40, -1, -1));
        const std::vector<ProgressSeries::Line> reduced = series.reduced(20);
        QCOMPARE(describe(reduced), describe(series.lines()));
        QVERIFY(series.reduced(19)[0].points.size() < 20);
    }

    // In each bucket the lowest and highest points stand for the others.
    void eachBucketKeepsItsLowestAndHighest()
    {
        // Eight runs into two buckets of four: 50 20 90 60 | 30 30 80 10.
        const int percents[] = {50, 20, 90, 60, 30, 30, 80, 10};
        std::vector<Run> runs;
        for (int i = 0; i < 8; ++i)
            runs.push_back(run(TestMode::full, i, percents[i], 100));
        const ProgressSeries series(runs);
        QCOMPARE(describe(series.reduced(4)), QStringLiteral("full:0=50 1=20 2=90 6=80 7=10"));
    }
};

QTEST_APPLESS_MAIN(ProgressSeriesTest)
#include "tst_progress_series.moc"
