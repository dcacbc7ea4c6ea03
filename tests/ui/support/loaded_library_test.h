#pragma once

#include "support/page_model_test.h"
#include "support/ui_harness.h"

#include <QTemporaryDir>
#include <QTest>

namespace rembrix::testing {

// Page-model cases that start as the program does: the process prepared as at a launch (with
// a temporary home folder) and the library's tests already read.
class LoadedLibraryTest : public PageModelTest {
    Q_OBJECT

protected:
    void startModel(PageModel& model) { library->start(model, &alerts); }

private slots:
    void initTestCase() { prepareApplicationIn(processHome_); }

    void init()
    {
        startAfresh();
        QVERIFY(awaitResult(state().fetchTests()));
    }

private:
    QTemporaryDir processHome_;
};

} // namespace rembrix::testing
