// Start-up of the real program on an empty and on a large library: from process start to the
// first frame after the home page's list of tests is there, with the peak memory of each start.
//
// Each measured start is a child process of this program, running the program's own window
// set-up (startMainWindow) with HOME pointing at a prepared library. The parent times the
// child from the moment it is started until it reports that frame.
#include "library_generator.h"
#include "process_memory.h"
#include "ratio_reporter.h"

#include "app_setup.h"
#include "app_state_access.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstring>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;

namespace {

constexpr const char* kChildArgument = "--measure-start-up";

// --- the child: one start of the program ------------------------------------------------

// Calls `ready` once the home page shows the list of tests. The home page does not fetch the
// tests yet, so this asks the application state itself; once it does, wait for its list
// (or for AppState::allTestsChanged) here instead of fetching a second time.
template <typename Ready>
void whenHomeListIsShown(QQuickWindow& window, Ready ready)
{
    // The home page loads the tests as it is built; the frame after that shows its list.
    QObject::connect(
        &processAppState(), &AppState::allTestsChanged, &window,
        [&window, ready] {
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [ready] { ready(true); },
                             Qt::SingleShotConnection);
            window.update();
        },
        Qt::SingleShotConnection);
    QTimer::singleShot(120000, &window, [ready] { ready(false); });
}

int measureOneStart(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Rembrix"));
    prepareApplication();
    QQmlApplicationEngine engine;
    startMainWindow(engine);
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    whenHomeListIsShown(*window, [](bool fetched) {
        // One line for the parent: the tests listed and the peak resident set so far.
        std::printf("ready %lld %lld\n", fetched ? (long long)processAppState().allTests().size() : -1LL,
                    bench::peakResidentKilobytes());
        std::fflush(stdout);
        QCoreApplication::exit(fetched ? 0 : 1);
    });
    return QGuiApplication::exec();
}

// --- the parent: the benchmark -----------------------------------------------------------

struct Start {
    double seconds = 0;
    long long tests = -1;
    long long peakKilobytes = -1;
};

std::optional<Start> startOnce(const QString& program, const QString& home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    QElapsedTimer clock;
    clock.start();
    child.start(program, {QString::fromLatin1(kChildArgument)});
    QByteArray line;
    while (!line.contains('\n') && child.waitForReadyRead(60'000))
        line += child.readAll();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    child.waitForFinished(60'000);
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 3 || fields[0] != "ready" || child.exitCode() != 0)
        return std::nullopt;
    return Start{seconds, fields[1].toLongLong(), fields[2].toLongLong()};
}

void startUp(benchmark::State& state, const QString& program, const QString& home, long long expectedTests)
{
    long long peak = 0;
    for (auto _ : state) {
        const std::optional<Start> start = startOnce(program, home);
        if (!start || start->tests != expectedTests) {
            state.SkipWithError("the program did not show the expected list");
            return;
        }
        state.SetIterationTime(start->seconds);
        peak = std::max(peak, start->peakKilobytes);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["tests"] = double(expectedTests);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], kChildArgument) == 0)
        return measureOneStart(argc, argv);

    QCoreApplication application(argc, argv);
    QTemporaryDir emptyHome;
    QTemporaryDir largeHome;
    const bench::LibraryShape large{1'000, 100, 10};
    std::printf("Writing the large library (%d tests, %d cards, %d runs)...\n", large.tests,
                large.tests * large.cardsPerTest, large.tests * large.recordsPerTest);
    if (!bench::writeLibrary(QDir(emptyHome.path()).filePath(QStringLiteral("Documents")), {})
        || !bench::writeLibrary(QDir(largeHome.path()).filePath(QStringLiteral("Documents")), large))
        return 1;

    const QString program = QCoreApplication::applicationFilePath();
    benchmark::RegisterBenchmark("StartUp/empty", [&](benchmark::State& state) {
        startUp(state, program, emptyHome.path(), 0);
    })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    benchmark::RegisterBenchmark("StartUp/large", [&](benchmark::State& state) {
        startUp(state, program, largeHome.path(), large.tests);
    })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("empty");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
