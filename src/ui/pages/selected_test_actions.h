#pragma once

#include "app_state.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace rembrix {

// Renaming and deleting the selected test, reached from its settings page and from the keys
// of the list of tests. Both write at once; a failure is told through `dialogs`, even when
// the screen that asked has gone.
class SelectedTestActions {
public:
    // A failed write puts the stored title back on every screen that shows it.
    static void rename(AppState& state, const QPointer<QObject>& dialogs, const QString& title);
    // After the deletion the test before it is selected (the new first one when it was first),
    // and `pages`, when given, goes back to the test's home subpage.
    static void remove(AppState& state, const QPointer<QObject>& dialogs, const QPointer<QObject>& pages);
};

} // namespace rembrix
