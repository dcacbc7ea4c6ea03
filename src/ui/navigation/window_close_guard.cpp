/*
 * Answers a close request at once and leaves the slow part for later. asking_ and waiting_ turn
 * repeated requests away, so a second click opens no second dialog. approved_ is set before
 * closeApproved() goes out, so a mayClose() called from its handler returns true.
 */
#include "window_close_guard.h"

namespace rembrix {

WindowCloseGuard::WindowCloseGuard(QObject* parent) : PageModel(parent)
{
}

bool WindowCloseGuard::mayClose()
{
    if (approved_ || !started())
        return true;
    if (asking_ || waiting_)
        return false;
    if (appState().editingState() != AppState::EditingState::notEditing) {
        asking_ = true;
        showConfirmationDialog(
            [this] {
                asking_ = false;
                closeAfterWrites();
            },
            confirmationOf(ConfirmationType::unsavedEdits))
            .then(this, [this] { asking_ = false; });
        return false;
    }
    if (appState().library().isWriting()) {
        closeAfterWrites();
        return false;
    }
    return true;
}

void WindowCloseGuard::closeAfterWrites()
{
    waiting_ = true;
    appState().library().whenWritesDone().then(this, [this] {
        waiting_ = false;
        approved_ = true;
        emit closeApproved();
    });
}

} // namespace rembrix
