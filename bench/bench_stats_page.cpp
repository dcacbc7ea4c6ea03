// Opening the statistics subpage: from the creation of its view model until the runs, the chart's
// lines and the cards missed most often are all there to show, over a generated library of one
// test of 100 cards (each run links ten of them).
//
//   StatsPage/10_runs_and_missed_count  the baseline: the page over 10 runs, plus counting the
//                                       missed cards over the 10,000 runs of the other library
//                                       (the reads of the links that the larger page does too)
//   StatsPage/10_runs                   the page over 10 runs
//   StatsPage/10000_runs                the page over 10,000 runs
//   StatsPageReads/10_runs_and_run_reads  the baseline of the second comparison: the page over 10
//                                       runs, plus reading the 10,000 runs with both card sets of
//                                       each (how the page counted them before the store did)
//   StatsPageReads/10000_runs           the same as StatsPage/10000_runs
#include "library_generator.h"
#include "ratio_reporter.h"

#include "../tests/core/support/await.h"

#include "app_state.h"
#include "data/library.h"
#include "test_stats_subpage_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>

using namespace rembrix;
using rembrix::testing::await;

namespace {

// One generated library, open, with its only test selected.
struct OpenLibrary {
    QTemporaryDir home;
    std::unique_ptr<Library> library;
    std::unique_ptr<AppState> state;
    TestPtr test;

    // A store instance may be open only once in a process: each library has a name of its own.
    bool open(int runs, const QString& name)
    {
        const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
        if (!bench::writeLibrary(documents, {1, 100, runs}, name))
            return false;
        library = std::make_unique<Library>([documents] { return documents; }, name);
        state = std::make_unique<AppState>(*library);
        const auto tests = await(library->getAllTests());
        if (!tests || tests->size() != 1)
            return false;
        test = tests->first();
        state->setSelectedTest(test);
        return true;
    }
};

// Builds the subpage's view model as the page does and waits until everything it shows is in.
bool openPage(AppState& state)
{
    TestStatsSubpageModel stats;
    stats.setAppState(&state);
    // About the plot of the chart in the window's usual size.
    stats.setChartSize({620, 120});
    QEventLoop loop;
    const auto quitWhenShown = [&] {
        if (stats.isLoaded() && stats.isMissedLoaded())
            loop.quit();
    };
    QObject::connect(&stats, &TestStatsSubpageModel::recordsChanged, &loop, quitWhenShown);
    QObject::connect(&stats, &TestStatsSubpageModel::mostMissedChanged, &loop, quitWhenShown);
    stats.start();
    if (!(stats.isLoaded() && stats.isMissedLoaded()))
        loop.exec();
    benchmark::DoNotOptimize(stats.progressLines().size());
    return !stats.fullLines().isEmpty();
}

// Every run of the test read afresh, with both of its card sets counted.
bool readRuns(OpenLibrary& open)
{
    const auto records = await(open.library->getAllRecords(open.test));
    if (!records)
        return false;
    qsizetype cards = 0;
    for (const RecordPtr& record : *records)
        cards += record->correctQuestions().size() + record->incorrectQuestions().size();
    benchmark::DoNotOptimize(cards);
    return cards > 0;
}

bool countMissed(OpenLibrary& open)
{
    const auto counts = await(open.library->getMostMissedQuestions(open.test, TestStatsSubpageModel::kMostMissedShown));
    return counts && !counts->empty();
}

void measure(benchmark::State& state, const std::function<bool()>& openOnce)
{
    for (auto _ : state) {
        if (!openOnce()) {
            state.SkipWithError("the page did not show its runs");
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::printf("Writing the libraries of 10 and of 10,000 runs...\n");
    OpenLibrary few;
    OpenLibrary many;
    if (!few.open(10, QStringLiteral("few")) || !many.open(10'000, QStringLiteral("many")))
        return 1;

    const auto pageOfFew = [&] { return openPage(*few.state); };
    const auto pageOfMany = [&] { return openPage(*many.state); };
    const auto reg = [](const char* name, std::function<bool()> openOnce) {
        benchmark::RegisterBenchmark(name, [openOnce](benchmark::State& state) {
            measure(state, openOnce);
        })->Unit(benchmark::kMillisecond);
    };
    reg("StatsPage/10_runs_and_missed_count", [&] { return pageOfFew() && countMissed(many); });
    reg("StatsPage/10_runs", pageOfFew);
    reg("StatsPage/10000_runs", pageOfMany);
    reg("StatsPageReads/10_runs_and_run_reads", [&] { return pageOfFew() && readRuns(many); });
    reg("StatsPageReads/10000_runs", pageOfMany);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::map<std::string, std::string>{{"StatsPage", "10_runs_and_missed_count"},
                                                              {"StatsPageReads", "10_runs_and_run_reads"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
