/*
 * Holds what a page is handed and opens the gate to onStart(). The setters signal only real
 * changes, and start() goes through once an application state is there. The navigators are kept as
 * plain objects and turned into the interface at each use, so one destroyed meanwhile reads as
 * null.
 */
#include "page_model.h"

#include "assign_if_changed.h"

#include <QLoggingCategory>

namespace rembrix {

Q_LOGGING_CATEGORY(lcPageModel, "rembrix.pages")

namespace {

Navigator* asNavigator(QObject* object, const char* which)
{
    auto* navigator = qobject_cast<Navigator*>(object);
    if (!navigator)
        qCWarning(lcPageModel) << "no" << which << "navigator; the move is skipped";
    return navigator;
}

} // namespace

PageModel::PageModel(QObject* parent) : QObject(parent)
{
}

void PageModel::setAppState(QObject* state)
{
    if (started_) {
        qCWarning(lcPageModel) << "the application state of a started page cannot change";
        return;
    }
    // An object of another type becomes null here and counts as no state.
    auto* given = qobject_cast<AppState*>(state);
    if (assignIfChanged(appState_, given))
        emit appStateChanged();
}

void PageModel::setAlertsProperty(QObject* presenter)
{
    if (setAlerts(presenter))
        emit alertsChanged();
}

void PageModel::setNavigator(QObject* navigator)
{
    if (assignIfChanged(navigator_, navigator))
        emit navigatorChanged();
}

void PageModel::setRootNavigator(QObject* navigator)
{
    if (assignIfChanged(rootNavigator_, navigator))
        emit rootNavigatorChanged();
}

void PageModel::start()
{
    if (started_)
        return;
    // started_ stays false, so a later start() can still succeed once a state is set.
    if (!appState_) {
        qCWarning(lcPageModel) << metaObject()->className() << "was given no application state; it stays empty";
        return;
    }
    // Set before onStart(), so that a start() called from inside it does nothing.
    started_ = true;
    onStart();
}

void PageModel::withEditConfirmation(std::function<void()> action)
{
    if (appState().editingState() == AppState::EditingState::notEditing) {
        action();
        return;
    }
    showConfirmationDialog(std::move(action), confirmationOf(ConfirmationType::unsavedEdits));
}

Navigator* PageModel::navigator() const
{
    return asNavigator(navigator_, "page");
}
Navigator* PageModel::rootNavigator() const
{
    return asNavigator(rootNavigator_, "root");
}

} // namespace rembrix
