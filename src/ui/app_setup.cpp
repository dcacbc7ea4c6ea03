#include "app_setup.h"

#include "app_state_access.h"
#include "icon_provider.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>

#include <cstdio>

namespace rembrix {

Q_LOGGING_CATEGORY(lcSetup, "rembrix.setup")

namespace {

const QString kFamily = QStringLiteral("Smart");

QString systemFallback()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty())
        return japanese.first();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// The bundled font, handed to the font database where it lies in the program's image: loading
// it by name would read all of it (6 MB) onto the heap, where FreeType only needs the pages it
// reads glyphs from.
int addBundledFont()
{
    const QResource bundled(QStringLiteral(":/fonts/smart.ttf"));
    if (!bundled.isValid())
        return -1;
    if (bundled.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFontFromData(bundled.uncompressedData());
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bundled.data()), qsizetype(bundled.size())));
}

// Without a GPU, OpenGL comes from Mesa's software rasteriser: tens of MiB and a render thread
// for what Qt Quick's own software renderer draws the same, since nothing here uses shaders.
// An explicit choice in the environment always wins.
void chooseRenderer()
{
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const QStringList renderNodes
        = QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System);
    if (renderNodes.isEmpty())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}

} // namespace

QString registerSmartFont()
{
    QString family;
    const int id = addBundledFont();
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            family = families.first();
    }
    if (family.isEmpty()) {
        family = systemFallback();
        qCWarning(lcSetup) << "bundled font missing; \"Smart\" falls back to" << family;
    }
    QFont::removeSubstitutions(kFamily);
    QFont::insertSubstitution(kFamily, family);
    return family;
}

void prepareApplication()
{
    // The one locale the program supports: platform labels (the file dialog) follow it, not
    // the system's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerSmartFont();
    chooseRenderer();
    // Our own controls are drawn from QtQuick.Templates; the few stock ones (scroll bars,
    // switches) come from the plain Basic style so that nothing depends on the platform's look.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void prepareEngine(QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QStringLiteral("icon"), new IconProvider);
}

namespace {

void loadWindow(QQmlApplicationEngine& engine, const QString& file, const QVariantMap& properties = {})
{
    prepareEngine(engine);
    engine.setInitialProperties(properties);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, QCoreApplication::instance(),
        [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Rembrix/qml/") + file));
}

} // namespace

void startMainWindow(QQmlApplicationEngine& engine)
{
    // The process's one state is made here and handed down: every page takes it from the window.
    AppState& state = processAppState();
    loadWindow(engine, QStringLiteral("Main.qml"),
               {{QStringLiteral("appState"), QVariant::fromValue<QObject*>(&state)}});
    // After the window: the copy runs on its own thread and never holds up the start.
    state.startUpkeep();
}

void finishPendingCreations(QQmlEngine& engine)
{
    QQmlIncubationController* controller = engine.incubationController();
    if (!controller)
        return;
    const QDeadlineTimer deadline(std::chrono::milliseconds(500));
    while (controller->incubatingObjectCount() > 0 && !deadline.hasExpired())
        controller->incubateFor(5);
}

void startAlreadyRunningNotice(QQmlApplicationEngine& engine)
{
    std::fprintf(stderr, "%s\n", QStringLiteral(u"Rembrix はすでに起動しています。").toLocal8Bit().constData());
    loadWindow(engine, QStringLiteral("AlreadyRunningWindow.qml"));
}

} // namespace rembrix
