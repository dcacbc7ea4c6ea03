#pragma once

#include "fake_alert_presenter.h"
#include "support/scratch_library.h"

#include <QObject>

#include <memory>

namespace rembrix::testing {

// The base of the test cases that drive page models without a window: each test function
// starts on an empty library of its own, with a recording alert presenter that confirms.
class PageModelTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<ScratchLibrary> library;
    FakeAlertPresenter alerts;

    AppState& state() { return *library->state; }

    // A case's own init() calls this first.
    void startAfresh()
    {
        library = std::make_unique<ScratchLibrary>();
        alerts.calls.clear();
        alerts.confirms = true;
    }

private slots:
    void init() { startAfresh(); }
    void cleanup() { library.reset(); }
};

} // namespace rembrix::testing
