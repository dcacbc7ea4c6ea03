/*
 * Turns a pressed button into a test run: the position picks a mode, and that mode's exam route is
 * pushed on the root navigator.
 */
#include "test_options_menu_model.h"

#include "routes.h"
#include "model/test_mode.h"

namespace rembrix {

TestOptionsMenuModel::TestOptionsMenuModel(QObject* parent) : PageModel(parent)
{
}

QStringList TestOptionsMenuModel::labels() const
{
    QStringList labels;
    for (TestMode mode : kAllTestModes)
        labels.append(label(mode));
    return labels;
}

void TestOptionsMenuModel::select(int position)
{
    // A position without a mode gives an empty optional and starts nothing.
    const std::optional<TestMode> mode = testModeAt(position);
    if (!mode)
        return;
    const routes::Route route = routes::exam(*mode);
    withEditConfirmation([this, route] {
        emit startRequested();
        if (Navigator* root = rootNavigator())
            root->push(route);
    });
}

} // namespace rembrix
