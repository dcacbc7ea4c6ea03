#include "test_settings_subpage_model.h"

#include "future_watch.h"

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
    connect(&state, &AppState::selectedTestChanged, this, &TestSettingsSubpageModel::_pushNewTestDetail);
    emit testChanged();
}

void TestSettingsSubpageModel::setAllowError(bool value) { changeSwitch(&Test::setAllowError, value); }
void TestSettingsSubpageModel::setFlipTerms(bool value) { changeSwitch(&Test::setFlipTerms, value); }
void TestSettingsSubpageModel::setIgnoreWidth(bool value) { changeSwitch(&Test::setIgnoreWidth, value); }
void TestSettingsSubpageModel::setIgnoreKana(bool value) { changeSwitch(&Test::setIgnoreKana, value); }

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
    const TestPtr test = appState().selectedTest();
    if (!test)
        return;
    const QString stored = test->title();
    test->setTitle(title);
    // A failed write puts the stored title back on every screen that shows it.
    whenFinishedEvenIfGone(appState().library().upsertTest(test),
                           [dialogs = QPointer<QObject>(alerts()), test, stored](bool written) {
                               if (written)
                                   return;
                               test->setTitle(stored);
                               showErrorDialogOn(dialogs, ErrorType::save);
                           });
}

void TestSettingsSubpageModel::deleteTest()
{
    if (!test_)
        return;
    showConfirmationDialog([this] { _deleteTest(); }, confirmationOf(ConfirmationType::deletion));
}

void TestSettingsSubpageModel::_deleteTest()
{
    const TestPtr test = appState().selectedTest();
    if (!test)
        return;
    const qsizetype position = appState().allTests().indexOf(test);
    // The navigator and the state outlive this page, which the new selection replaces.
    const QPointer<QObject> pages = navigatorObject();
    const QPointer<AppState> state = &appState();
    whenFinishedEvenIfGone(state->deleteTest(test), [state, pages, dialogs = QPointer<QObject>(alerts()), test,
                                                     position](bool deleted) {
        if (!deleted)
            showErrorDialogOn(dialogs, ErrorType::save);
        // The renumbering write may fail after the test itself is gone; it must not stay selected.
        if (!state || std::any_of(state->allTests().begin(), state->allTests().end(),
                                  [&](const TestPtr& listed) { return AppState::isSameTest(listed, test); }))
            return;
        const QList<TestPtr>& remaining = state->allTests();
        TestPtr next;
        if (position >= 1 && position - 1 < remaining.size())
            next = remaining.at(position - 1);
        else if (position == 0 && !remaining.isEmpty())
            next = remaining.first();
        state->setSelectedTest(next);
        if (auto* navigator = qobject_cast<Navigator*>(pages.data()))
            navigator->popUntil(QStringLiteral("test_detail/home"));
    });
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
    if (Navigator* pages = navigator())
        pages->reset(QStringLiteral("test_detail/home"));
}

} // namespace rembrix
