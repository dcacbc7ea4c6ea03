#pragma once

#include "page_model.h"

namespace rembrix::testing {

// A page with nothing of its own, for a model that lies on a page (the list of tests): it is
// started over the state and the dialogs it is given, and hands them on.
class FakePage : public PageModel {
public:
    FakePage(AppState& state, QObject* alerts)
    {
        setAppState(&state);
        setAlertsProperty(alerts);
        start();
    }

protected:
    void onStart() override { }
};

} // namespace rembrix::testing
