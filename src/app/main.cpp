#include "app_setup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Rembrix"));
    rembrix::prepareApplication();

    QQmlApplicationEngine engine;
    rembrix::startMainWindow(engine);
    return QGuiApplication::exec();
}
