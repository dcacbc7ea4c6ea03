/*
 * Runs the QML tests with a setup object, whose slots prepare the application first and then the
 * engine given to them.
 */
#include "app_setup.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { rembrix::prepareApplication(); }
    void qmlEngineAvailable(QQmlEngine* engine) { rembrix::prepareEngine(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(rembrix_qml, Setup)

#include "qml_test_main.moc"
