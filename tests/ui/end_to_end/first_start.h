#pragma once

#include "support/ui_harness.h"

#include <QStringList>

namespace rembrix::testing {

// What a user sees of their library right after the program has started: the titles in
// the listing, the cards of the first test, and its statistics lines ("date count").
struct LibraryAsShown {
    QStringList titles;
    QStringList cards;
    QStringList fullRuns;
    QStringList livesRuns;
};

// Waits for the home page of a freshly opened main window and reads the library off it,
// opening the first test's statistics on the way. Empty on failure.
LibraryAsShown readLibraryAsShown(MainWindowHarness& app);

} // namespace rembrix::testing
