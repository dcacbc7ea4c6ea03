#include "app_setup.h"
#include "command_line.h"

#include "data/data_manager.h"
#include "data/library_lock.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

namespace {

void identify()
{
    QCoreApplication::setApplicationName(QStringLiteral("Rembrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(REMBRIX_VERSION));
    // Lets the desktop match the window to the installed entry and its icon (Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(REMBRIX_APP_ID));
}

std::optional<int> answer(rembrix::CommandLine& commandLine, const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return commandLine.answer(arguments, out, err);
}

} // namespace

int main(int argc, char* argv[])
{
    rembrix::CommandLine commandLine;
    if (commandLine.answersAlone(rembrix::CommandLine::argumentsOf(argc, argv))) {
        // Answered without a window system, so that it works on any terminal.
        QCoreApplication app(argc, argv);
        identify();
        return *answer(commandLine, QCoreApplication::arguments());
    }

    QGuiApplication app(argc, argv);
    identify();
    if (const auto exitCode = answer(commandLine, QCoreApplication::arguments()))
        return *exitCode;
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
    const int exitCode = QGuiApplication::exec();
    rembrix::finishPendingCreations(engine);
    return exitCode;
}
