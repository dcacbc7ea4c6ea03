#include "app_state_access.h"

#include "data/data_manager.h"

#include <QCoreApplication>

namespace rembrix {

AppState& processAppState()
{
    static AppState* state = [] {
        // Owned by the application, so it goes before the library it uses.
        auto* created = new AppState(DataManager::library(), QCoreApplication::instance());
        return created;
    }();
    return *state;
}

} // namespace rembrix
