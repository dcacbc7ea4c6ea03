// Start-up, idleness and quitting of the real program, each start a fresh child process that
// runs the program's own window set-up (startMainWindow) with HOME pointing at a prepared
// library.
//
//   StartUp/<library>  process start until the first frame that shows the home page's content
//                      (the first card of the selected test; the empty list for an empty
//                      library), with the time to the window's first frame, the time to quit
//                      afterwards and the peak resident set of the start.
//   Idle/<scene>       CPU time the process spends over five seconds of nothing happening,
//                      once the scene has settled, with the frames drawn meanwhile. "bare" is
//                      a window holding one line of text: what idleness costs at the least.
//
// Without DISPLAY the children draw offscreen with the software renderer; with one (Xvfb,
// say) they use the window system and the renderer the program chooses for itself.
#include "library_generator.h"
#include "process_memory.h"
#include "ratio_reporter.h"
#include "startup_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <map>

using namespace rembrix;

namespace {

// What the parent saw of one child: when each of its lines arrived, and what they said.
struct ChildRun {
    std::map<QByteArray, double> secondsAt;
    std::map<QByteArray, QList<QByteArray>> fields;
    double exitSeconds = 0;
    bool ok = false;
};

QString runtimeDirectory()
{
    static QTemporaryDir directory;
    QFile::setPermissions(directory.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return directory.path();
}

QProcessEnvironment childEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    // A desktop session sets this; without it Qt warns on every start.
    if (!environment.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory());
    if (!environment.contains(QStringLiteral("DISPLAY"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    }
    return environment;
}

ChildRun runChild(const QString& home, const QStringList& arguments)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(home));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildRun run;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(bench::kProbeArgument)} + arguments);
    QByteArray pending;
    while (child.waitForReadyRead(120'000)) {
        pending += child.readAll();
        const double now = double(clock.nsecsElapsed()) / 1e9;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            run.secondsAt[words.first()] = now;
            run.fields[words.first()] = words.mid(1);
        }
    }
    child.waitForFinished(120'000);
    run.exitSeconds = double(clock.nsecsElapsed()) / 1e9;
    run.ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return run;
}

void startUp(benchmark::State& state, const QString& home)
{
    double window = 0, quit = 0, peak = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(home, {QStringLiteral("home")});
        if (!run.ok || !run.secondsAt.contains("content") || !run.secondsAt.contains("closing")) {
            state.SkipWithError("the program did not show its content");
            return;
        }
        state.SetIterationTime(run.secondsAt.at("content"));
        window += run.secondsAt.at("window");
        quit += run.exitSeconds - run.secondsAt.at("closing");
        peak = std::max(peak, run.fields.at("content").value(0).toDouble());
    }
    const double starts = double(state.iterations());
    state.counters["window_ms"] = window / starts * 1e3;
    state.counters["quit_ms"] = quit / starts * 1e3;
    state.counters["peak_MB"] = peak / 1024.0;
}

void idle(benchmark::State& state, const QString& home, const QString& scene)
{
    double frames = 0, share = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(home, {scene});
        const QList<QByteArray> idle = run.fields.contains("idle") ? run.fields.at("idle") : QList<QByteArray>{};
        if (!run.ok || idle.size() != 3) {
            state.SkipWithError("the scene did not settle");
            return;
        }
        const double cpuSeconds = idle[0].toDouble();
        state.SetIterationTime(cpuSeconds);
        frames += idle[1].toDouble();
        share += cpuSeconds / idle[2].toDouble();
    }
    const double runs = double(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["cpu_percent"] = share / runs * 100.0;
}

struct Library {
    const char* name;
    bench::LibraryShape shape;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], bench::kProbeArgument) == 0)
        return bench::runProbe(argc, argv);

    QCoreApplication application(argc, argv);
    const std::vector<Library> libraries{
        {"empty", {}},
        {"cards100", {1, 100, 0}},
        {"cards10000", {1, 10'000, 0}},
        {"large", {1'000, 100, 10}},
    };
    std::map<std::string, QString> homes;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (const Library& library : libraries) {
        std::printf("Writing the library '%s' (%d tests of %d cards, %d runs each)...\n", library.name,
                    library.shape.tests, library.shape.cardsPerTest, library.shape.recordsPerTest);
        folders.push_back(std::make_unique<QTemporaryDir>());
        homes[library.name] = folders.back()->path();
        if (!bench::writeLibrary(QDir(homes[library.name]).filePath(QStringLiteral("Documents")), library.shape))
            return 1;
    }

    for (const Library& library : libraries) {
        benchmark::RegisterBenchmark((std::string("StartUp/") + library.name).c_str(),
                                     [home = homes[library.name]](benchmark::State& state) { startUp(state, home); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(7);
    }
    // Each scene with the library that makes it heaviest; "bare" is the baseline.
    const std::vector<std::tuple<const char*, const char*, const char*>> scenes{
        {"Idle/bare", "empty", "bare"},
        {"Idle/home_empty", "empty", "home"},
        {"Idle/home_cards10000", "cards10000", "home"},
        {"Idle/home_large", "large", "home"},
        {"Idle/editing_cards100", "cards100", "editing"},
        {"Idle/exam_cards100", "cards100", "exam"},
        {"Idle/stats_large", "large", "stats"},
    };
    for (const auto& [name, library, scene] : scenes) {
        benchmark::RegisterBenchmark(name,
                                     [home = homes[library], scene = QString::fromLatin1(scene)](
                                         benchmark::State& state) { idle(state, home, scene + "+idle"); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::map<std::string, std::string>{{"StartUp", "empty"}, {"Idle", "bare"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
