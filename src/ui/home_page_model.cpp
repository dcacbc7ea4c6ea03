/*
 * Fetches the tests when the page starts and publishes the outcome as a status. Success selects
 * the first test if none is selected; failure opens the error dialog and keeps a flag raised until
 * that dialog's future finishes.
 */
#include "home_page_model.h"

#include <QTimer>

namespace rembrix {

HomePageModel::HomePageModel(QObject* parent) : PageModel(parent) {}

void HomePageModel::onStart()
{
    appState().fetchTests().then(this, [this](bool loaded) { finishLoading(loaded); });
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
    // The selection is settled before statusChanged, so whatever reacts to Loaded already finds
    // it.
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
    showErrorDialog(ErrorType::fetch).then(this, [this] { setShowingError(false); });
}

void HomePageModel::setShowingError(bool showing)
{
    if (showing == isShowingError_)
        return;
    isShowingError_ = showing;
    emit isShowingErrorChanged();
}

} // namespace rembrix
