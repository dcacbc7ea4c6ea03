// The program started a second time over an existing documents folder (HOME comes from the
// caller): prints what the user sees of the library, one "kind:text" line each.
#include "first_start.h"

#include "app_setup.h"
#include "app_state_access.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    rembrix::prepareApplication();
    rembrix::testing::MainWindowHarness app(&rembrix::processAppState());
    if (!app.loaded())
        return 1;
    const rembrix::testing::LibraryAsShown shown = rembrix::testing::readLibraryAsShown(app);
    const auto print = [](const char* kind, const QStringList& texts) {
        for (const QString& text : texts)
            std::printf("%s:%s\n", kind, text.toUtf8().constData());
    };
    print("title", shown.titles);
    print("card", shown.cards);
    print("full", shown.fullRuns);
    print("lives", shown.livesRuns);
    return 0;
}
