/*
 * Keeps a settings page in step with the selected test and writes changes to it. Switches change
 * the shared Test object first and store it afterwards, while renaming and deleting pass through a
 * dialog into SelectedTestActions. When the selection changes, the page either takes over the
 * reloaded object or, for another test, resets the navigator to the test home route.
 */
#include "test_settings_subpage_model.h"

#include "routes.h"
#include "future_watch.h"
#include "selected_test_actions.h"

#include <algorithm>

namespace rembrix {

TestSettingsSubpageModel::TestSettingsSubpageModel(QObject* parent)
    : PageModel(parent), test_([this] { emit testChanged(); })
{
}

void TestSettingsSubpageModel::onStart()
{
    AppState& state = appState();
    test_.follow(state.selectedTest());
    // Connected after test_ has its test, since the handler compares each new selection with it.
    connect(&state, &AppState::selectedTestChanged, this, &TestSettingsSubpageModel::_pushNewTestDetail);
    emit testChanged();
}

void TestSettingsSubpageModel::setAllowError(bool value)
{
    changeSwitch(&Test::setAllowError, value);
}
void TestSettingsSubpageModel::setFlipTerms(bool value)
{
    changeSwitch(&Test::setFlipTerms, value);
}
void TestSettingsSubpageModel::setIgnoreWidth(bool value)
{
    changeSwitch(&Test::setIgnoreWidth, value);
}
void TestSettingsSubpageModel::setIgnoreKana(bool value)
{
    changeSwitch(&Test::setIgnoreKana, value);
}

// The switch shows the new value at once; a failed write turns it back and says so, even
// when the user has left the page meanwhile.
void TestSettingsSubpageModel::changeSwitch(Setter set, bool value)
{
    const TestPtr test = appState().selectedTest();
    if (!test)
        return;
    (test.get()->*set)(value);
    emit testChanged();
    const QPointer<TestSettingsSubpageModel> self(this);
    // The callback can outlive the page, so it holds the test itself and checks self before
    // emitting. If switching allowError to true fails to store, setAllowError(false) runs and the
    // view is told before the error dialog opens.
    whenFinishedEvenIfGone(appState().library().upsertTest(test),
                           [self, dialogs = QPointer<QObject>(alerts()), test, set, value](bool written) {
                               if (written)
                                   return;
                               (test.get()->*set)(!value);
                               if (self)
                                   emit self->testChanged();
                               showErrorDialogOn(dialogs, ErrorType::save);
                           });
}

void TestSettingsSubpageModel::renameTest()
{
    if (!test_)
        return;
    showTitleEditDialog([this](const QString& title) { _editTestTitle(title); }, test_->title());
}

void TestSettingsSubpageModel::_editTestTitle(const QString& title)
{
    // Works on the state's current selection, not on test_.
    SelectedTestActions::rename(appState(), alerts(), title);
}

void TestSettingsSubpageModel::deleteTest()
{
    if (!test_)
        return;
    showConfirmationDialog([this] { _deleteTest(); }, confirmationOf(ConfirmationType::deletion));
}

void TestSettingsSubpageModel::_deleteTest()
{
    SelectedTestActions::remove(appState(), alerts(), navigatorObject());
}

void TestSettingsSubpageModel::_pushNewTestDetail()
{
    const TestPtr& selected = appState().selectedTest();
    if (AppState::isSameTest(test_.get(), selected)) {
        // A reload put a fresh object in its place: show and change that one.
        test_.follow(selected);
        emit testChanged();
        return;
    }
    // Another test is selected now, so this page's stack is replaced instead of refilled.
    if (Navigator* pages = navigator())
        pages->reset(routes::testHome());
}

} // namespace rembrix
