#pragma once

#include "support/home_fixture.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace rembrix::testing {

// The base of the test cases that drive the home window: the process's home folder is a
// temporary one for the whole case, and each test function opens a window of its own, closed
// after it. A case that needs its own cleanup() closes the window there too.
class HomeWindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<HomeWindow> home;

    // Opens the window over these tests and waits for them to load.
    bool openWith(const QList<SeedTest>& tests)
    {
        home = std::make_unique<HomeWindow>(tests);
        return home->open();
    }
    // The same, then waits for the selected test's card page.
    bool openAtTestHome(const QList<SeedTest>& tests)
    {
        return openWith(tests) && home->waitFor(QStringLiteral("testHomeSubpage"));
    }

private slots:
    void initTestCase() { prepareApplicationIn(processHome_); }
    void cleanup() { home.reset(); }

private:
    QTemporaryDir processHome_;
};

} // namespace rembrix::testing
