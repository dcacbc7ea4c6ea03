#pragma once

#include "app_state.h"

namespace rembrix {

// The one application state of the process, over the user's library (DataManager); made on
// first use. View models use it unless a test hands them a state of its own.
AppState& processAppState();

} // namespace rembrix
