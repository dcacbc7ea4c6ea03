/*
 * Changes the selected test and settles the result in handlers that run even when the asking
 * screen has gone. Each handler captures the test itself, because the selection may be another one
 * by the time the write ends. Dialogs and pages are held through QPointer, since they may be
 * destroyed meanwhile.
 */
#include "selected_test_actions.h"

#include "routes.h"
#include "alert_mixin.h"
#include "future_watch.h"
#include "navigator.h"

#include <algorithm>

namespace rembrix {

void SelectedTestActions::rename(AppState& state, const QPointer<QObject>& dialogs, const QString& title)
{
    const TestPtr test = state.selectedTest();
    if (!test)
        return;
    // The new title is set before the write starts, so the old one must be kept here to be
    // restored.
    const QString stored = test->title();
    test->setTitle(title);
    whenFinishedEvenIfGone(state.library().upsertTest(test), [dialogs, test, stored](bool written) {
        if (written)
            return;
        test->setTitle(stored);
        AlertMixin::showErrorDialogOn(dialogs, ErrorType::save);
    });
}

void SelectedTestActions::remove(AppState& appState, const QPointer<QObject>& dialogs, const QPointer<QObject>& pages)
{
    const TestPtr test = appState.selectedTest();
    if (!test)
        return;
    // Read before the deletion, after which the list no longer tells where the test stood.
    const qsizetype position = appState.allTests().indexOf(test);
    // The navigator and the state outlive the page that asked, which the new selection replaces.
    const QPointer<AppState> state = &appState;
    whenFinishedEvenIfGone(state->deleteTest(test), [state, pages, dialogs, test, position](bool deleted) {
        if (!deleted)
            AlertMixin::showErrorDialogOn(dialogs, ErrorType::save);
        // The renumbering write may fail after the test itself is gone; it must not stay selected.
        if (!state || std::any_of(state->allTests().begin(), state->allTests().end(), [&](const TestPtr& listed) {
                return AppState::isSameTest(listed, test);
            }))
            return;
        const QList<TestPtr>& remaining = state->allTests();
        // Of A, B and C, deleting B (position 1) selects index 0, A; deleting A selects B, now the
        // first. With nothing left, next stays null.
        TestPtr next;
        if (position >= 1 && position - 1 < remaining.size())
            next = remaining.at(position - 1);
        else if (position == 0 && !remaining.isEmpty())
            next = remaining.first();
        state->setSelectedTest(next);
        if (auto* navigator = qobject_cast<Navigator*>(pages.data()))
            navigator->popUntil(routes::testHome());
    });
}

} // namespace rembrix
