#include "app_setup.h"

#include "data/data_manager.h"
#include "data/library_lock.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Rembrix"));
    rembrix::prepareApplication();

    // One copy of the program at a time writes the library.
    rembrix::LibraryLock lock(rembrix::DataManager::_localPath(), QStringLiteral("default"));
    QQmlApplicationEngine engine;
    if (lock.acquire() == rembrix::LibraryLock::Result::heldElsewhere) {
        rembrix::startAlreadyRunningNotice(engine);
        QGuiApplication::exec();
        return EXIT_FAILURE;
    }
    rembrix::startMainWindow(engine);
    return QGuiApplication::exec();
}
