/*
 * Starts the program, or a bare window, inside this process and reports on standard output how far
 * it has got. runProbe makes the application and the window and hands the window to a Probe, whose
 * steps then run from the event loop: the first frames, an optional move to another page, a
 * settling wait, a measured stretch of idleness, the close. Pages are found by their object names,
 * so renaming one in QML makes the probe end with exit code 1.
 */
#include "startup_probe.h"

#include "process_memory.h"

#include "app_setup.h"
#include "app_state_access.h"
#include "stack_navigator.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <ctime>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

namespace rembrix::bench {

namespace {

constexpr int kSettleMs = 2'000;
constexpr int kIdleMs = 5'000;

// Flushed line by line, since output to a pipe is otherwise held back and its reader would get the
// lines late.
void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Counts the CPU time of all the process's threads, so a render thread's work is included.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Searches the visual children depth first and takes the first match; a null item gives null, so
// lookups can be chained.
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The home page has its list, and the selected test (if any) shows its first card.
bool showsContent(QQuickWindow& window)
{
    QQuickItem* home = findItem(window.contentItem(), QStringLiteral("homePage"));
    QObject* model = home ? home->findChild<QObject*>(QStringLiteral("homePageModel")) : nullptr;
    if (!model || !findItem(home, QStringLiteral("listingPanel")))
        return false;
    if (processAppState().allTests().isEmpty())
        return true;
    QQuickItem* card = findItem(home, QStringLiteral("cardRow0"));
    // A row can exist before it is laid out, so it counts only once it has a height.
    return card && card->isVisible() && card->height() > 0;
}

StackNavigator* navigatorOf(QQuickWindow& window, const QString& stackName)
{
    QQuickItem* stack = findItem(window.contentItem(), stackName);
    return stack ? stack->property("navigator").value<StackNavigator*>() : nullptr;
}

// Moves the program to the page the scene is about; false when it is not there to move.
bool enterScene(QQuickWindow& window, const QString& scene)
{
    if (scene == QLatin1String("exam")) {
        StackNavigator* root = navigatorOf(window, QStringLiteral("rootNavigator"));
        return root && (root->push(QStringLiteral("/exams/full")), true);
    }
    if (scene == QLatin1String("stats")) {
        StackNavigator* detail = navigatorOf(window, QStringLiteral("testDetailNavigator"));
        return detail && (detail->push(QStringLiteral("test_detail/stats")), true);
    }
    if (scene == QLatin1String("editing")) {
        QQuickItem* page = findItem(window.contentItem(), QStringLiteral("testHomeSubpage"));
        QObject* model = page ? page->property("model").value<QObject*>() : nullptr;
        return model && QMetaObject::invokeMethod(model, "toggleEditing");
    }
    return true;
}

class Probe : public QObject {
public:
    Probe(QQuickWindow& window, QString scene, bool measureIdle)
        : window_(window), scene_(std::move(scene)), measureIdle_(measureIdle)
    {
        // Emitted on the window's thread before the scene is handed over for rendering, so the
        // check sees what the coming frame will show. Once true the flag stays true, and the item
        // tree is not searched again during the idle measurement.
        connect(&window_, &QQuickWindow::afterAnimating, this,
                [this] { contentThisFrame_ = contentThisFrame_ || isContent(); });
        // Frames may be swapped on the render thread: counted there, reported here.
        connect(
            &window_, &QQuickWindow::frameSwapped, this, [this] { ++frames_; }, Qt::DirectConnection);
        // Queued, so the flags are touched on this object's thread alone and only frames_ has to
        // be atomic.
        connect(&window_, &QQuickWindow::frameSwapped, this, &Probe::frameShown, Qt::QueuedConnection);
        // Ends a start that never shows its content.
        QTimer::singleShot(120'000, this, [] { QCoreApplication::exit(1); });
    }

private:
    bool isContent() const { return scene_ == QLatin1String("bare") || showsContent(window_); }

    void frameShown()
    {
        if (!windowShown_) {
            windowShown_ = true;
            say("window");
        }
        if (contentThisFrame_ && !contentShown_) {
            contentShown_ = true;
            say("content " + QByteArray::number(peakResidentKilobytes()));
            QTimer::singleShot(0, this, &Probe::afterContent);
        }
    }

    void afterContent()
    {
        // Without the idle part the scene is not entered: "exam" alone closes on the home page.
        if (!measureIdle_)
            return close();
        if (!enterScene(window_, scene_))
            return QCoreApplication::exit(1);
        QTimer::singleShot(kSettleMs, this, &Probe::measure);
    }

    void measure()
    {
        // Both counters have run since the start, so only their growth is reported: frames going
        // from 130 to 133 give 3.
        const double cpuAtStart = processCpuSeconds();
        const int framesAtStart = frames_;
        QTimer::singleShot(kIdleMs, this, [this, cpuAtStart, framesAtStart] {
            say("idle " + QByteArray::number(processCpuSeconds() - cpuAtStart, 'f', 6) + ' '
                + QByteArray::number(frames_ - framesAtStart) + ' ' + QByteArray::number(kIdleMs / 1000.0));
            close();
        });
    }

    void close()
    {
        // Said before the close, because closing the last window makes the application quit and
        // exec() return in runProbe.
        say("closing");
        window_.close();
    }

    QQuickWindow& window_;
    QString scene_;
    bool measureIdle_;
    bool windowShown_ = false;
    bool contentShown_ = false;
    bool contentThisFrame_ = false;
    std::atomic<int> frames_{0};
};

QQuickWindow* startBareWindow(QQmlApplicationEngine& engine)
{
    engine.loadData("import QtQuick\nWindow { visible: true; width: 1000; height: 650\n"
                    "    Text { x: 20; y: 20; text: \"Rembrix\" } }");
    return qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
}

} // namespace

int runProbe(int argc, char** argv)
{
    const QString request = argc >= 3 ? QString::fromLatin1(argv[2]) : QStringLiteral("home");
    // "exam+idle" gives the scene "exam" with the idle measurement; "home" has no plus sign and is
    // taken whole.
    const QString scene = request.section(QLatin1Char('+'), 0, 0);
    const bool measureIdle = request.endsWith(QLatin1String("+idle"));

    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Rembrix"));
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    if (scene == QLatin1String("bare")) {
        window = startBareWindow(engine);
    } else {
        prepareApplication();
        startMainWindow(engine);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }
    if (!window)
        return 1;
    // Declared after the engine, which owns the window, so that the probe and its reference go
    // first.
    Probe probe(*window, scene, measureIdle);
    const int exitCode = QGuiApplication::exec();
    finishPendingCreations(engine); // as the program quits
    return exitCode;
}

} // namespace rembrix::bench
