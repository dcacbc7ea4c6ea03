#include "app_setup.h"

#include "app_state_access.h"
#include "icon_provider.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickStyle>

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

} // namespace

QString registerSmartFont()
{
    QString family;
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/smart.ttf"));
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

void loadWindow(QQmlApplicationEngine& engine, const QString& file)
{
    prepareEngine(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, QCoreApplication::instance(),
        [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Rembrix/qml/") + file));
}

} // namespace

void startMainWindow(QQmlApplicationEngine& engine)
{
    loadWindow(engine, QStringLiteral("Main.qml"));
    // After the window: the copy runs on its own thread and never holds up the start.
    processAppState().backUpOncePerDay();
}

void startAlreadyRunningNotice(QQmlApplicationEngine& engine)
{
    std::fprintf(stderr, "%s\n", QStringLiteral(u"Rembrix はすでに起動しています。").toLocal8Bit().constData());
    loadWindow(engine, QStringLiteral("AlreadyRunningWindow.qml"));
}

} // namespace rembrix
