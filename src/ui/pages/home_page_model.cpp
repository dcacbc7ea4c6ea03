/*
 * Turns the outcome of fetching the tests into a status for the page. A fetch that ends without a
 * result counts as false, and so as failed.
 */
#include "home_page_model.h"

#include "assign_if_changed.h"
#include "future_watch.h"

#include <QTimer>

namespace rembrix {

HomePageModel::HomePageModel(QObject* parent) : PageModel(parent)
{
}

void HomePageModel::onStart()
{
    whenFinished(this, appState().fetchTests(), [this](bool loaded) { finishLoading(loaded); });
}

void HomePageModel::finishLoading(bool loaded)
{
    if (!loaded) {
        status_ = Status::Failed;
        emit statusChanged();
        // The error page is drawn first; the dialog opens over it.
        QTimer::singleShot(0, this, &HomePageModel::showFetchError);
        return;
    }
    AppState& state = appState();
    // Done before Loaded is announced, so whatever reacts to the status finds the selection in
    // place. With no tests, nothing is selected.
    if (!state.selectedTest() && !state.allTests().isEmpty())
        state.setSelectedTest(state.allTests().first());
    status_ = Status::Loaded;
    emit statusChanged();
}

void HomePageModel::showFetchError()
{
    if (isShowingError_)
        return;
    setShowingError(true);
    // The flag stays up until the dialog's future finishes, which keeps a second dialog from
    // opening.
    whenFinished(this, showErrorDialog(ErrorType::fetch), [this] { setShowingError(false); });
}

void HomePageModel::setShowingError(bool showing)
{
    if (assignIfChanged(isShowingError_, showing))
        emit isShowingErrorChanged();
}

} // namespace rembrix
