// The first card of a full run: from the press of the start button until the card is there,
// for a test of 5,000 cards against one of 10. Measured in this process, over the program's own
// library in a temporary HOME, with the card set not yet loaded (as after a fresh start).
//
//   FirstCard/...  creating the test page's state until its first question is drawn
//   FirstFrame/... pushing "/exams/full" in the real window until the first frame that shows it
#include "process_memory.h"
#include "ratio_reporter.h"

#include "../tests/core/support/await.h"

#include "app_setup.h"
#include "app_state_access.h"
#include "data/data_manager.h"
#include "stack_navigator.h"
#include "test_page_model.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using rembrix::testing::await;

namespace {

// A stored test of `count` cards in the program's library.
bool addTest(const QString& title, int count)
{
    auto test = std::make_shared<Test>(processAppState().allTests().size(), title);
    if (!await(processAppState().addTest(test)))
        return false;
    QList<QuestionPtr> cards;
    for (int i = 0; i < count; ++i)
        cards.append(std::make_shared<Question>(QStringLiteral("answer %1・答え[%1]").arg(i), QStringList{}, i,
                                                QStringLiteral("問題 %1").arg(i)));
    return await(DataManager::upsertQuestions(cards, test));
}

// What the program's event loop does between two user actions: the pages and rows let go
// of are deleted. The benchmarks run outside any event loop, where nothing else would delete
// them, and every iteration would leave a page of rows behind.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The stored test of that title, read afresh so that its cards are not loaded yet, selected.
bool selectFreshTest(const QString& title)
{
    AppState& state = processAppState();
    state.setSelectedTest(nullptr);
    settle();
    if (!await(state.fetchTests()))
        return false;
    for (const TestPtr& test : state.allTests()) {
        if (test->title() == title) {
            state.setSelectedTest(test);
            settle();
            return true;
        }
    }
    return false;
}

void firstCard(benchmark::State& state, const QString& title)
{
    for (auto _ : state) {
        if (!selectFreshTest(title)) {
            state.SkipWithError("no such test");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        TestPageModel run;
        run.setAppState(&processAppState());
        run.setArguments(routes::exam(TestMode::full).arguments);
        run.start();
        const bool drawn = run.hasQuestion();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!drawn)
            state.SkipWithError("no card drawn");
    }
}

void firstFrame(benchmark::State& state, QQuickWindow& window, StackNavigator& root, const QString& title)
{
    QQuickItem* stack = window.findChild<QQuickItem*>(QStringLiteral("rootNavigator"));
    for (auto _ : state) {
        if (!selectFreshTest(title)) {
            state.SkipWithError("no such test");
            return;
        }
        QEventLoop shown;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &shown, &QEventLoop::quit, Qt::SingleShotConnection);
        QElapsedTimer clock;
        clock.start();
        root.push(routes::exam(TestMode::full));
        shown.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);

        root.pop();
        while (stack->property("busy").toBool() || stack->property("depth").toInt() != 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // The program's library, in a documents folder of its own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QGuiApplication application(argc, argv);
    prepareApplication();

    const QList<std::pair<QString, int>> sizes{{QStringLiteral("cards10"), 10}, {QStringLiteral("cards5000"), 5'000}};
    for (const auto& [title, count] : sizes) {
        if (!addTest(title, count))
            return 1;
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("cards10");

    // The run's state alone, before there is a window: a window left to itself (no event loop
    // runs between these iterations) would pile up the pages every selection replaces.
    for (const auto& [title, count] : sizes) {
        benchmark::RegisterBenchmark(("FirstCard/" + title).toStdString().c_str(),
                                     [title = title](benchmark::State& state) { firstCard(state, title); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();

    QQmlApplicationEngine engine;
    startMainWindow(engine);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    auto* stack = window ? window->findChild<QQuickItem*>(QStringLiteral("rootNavigator")) : nullptr;
    auto* root = stack ? stack->property("navigator").value<StackNavigator*>() : nullptr;
    if (!root)
        return 1;
    for (const auto& [title, count] : sizes) {
        benchmark::RegisterBenchmark(
            ("FirstFrame/" + title).toStdString().c_str(),
            [&, title = title](benchmark::State& state) { firstFrame(state, *window, *root, title); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("Peak resident set: %.1f MB\n", double(bench::peakResidentKilobytes()) / 1024.0);
    return 0;
}
