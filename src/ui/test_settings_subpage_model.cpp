#include "test_settings_subpage_model.h"

#include "future_watch.h"

#include <algorithm>

namespace rembrix {

TestSettingsSubpageModel::TestSettingsSubpageModel(QObject* parent) : PageModel(parent) {}

TestSettingsSubpageModel::~TestSettingsSubpageModel()
{
    if (test_)
        test_->removeListener(titleListener_);
}

void TestSettingsSubpageModel::onStart()
{
    AppState& state = appState();
    test_ = state.selectedTest();
    if (test_)
        titleListener_ = test_->addListener([this] { emit testChanged(); });
    connect(&state, &AppState::selectedTestChanged, this, &TestSettingsSubpageModel::_pushNewTestDetail);
    emit testChanged();
}

void TestSettingsSubpageModel::setAllowError(bool value) { changeSwitch(&Test::setAllowError, value); }
void TestSettingsSubpageModel::setFlipTerms(bool value) { changeSwitch(&Test::setFlipTerms, value); }

// The switch shows the new value at once; a failed write turns it back.
void TestSettingsSubpageModel::changeSwitch(Setter set, bool value)
{
    const TestPtr test = appState().selectedTest();
    if (!test)
        return;
    (test.get()->*set)(value);
    emit testChanged();
    whenFinished(this, appState().library().upsertTest(test), [this, test, set, value](bool written) {
        if (written)
            return;
        (test.get()->*set)(!value);
        emit testChanged();
        showErrorDialog(ErrorType::save);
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
    test->setTitle(title);
    whenFinished(this, appState().library().upsertTest(test), [this](bool written) {
        if (!written)
            showErrorDialog(ErrorType::save);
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
    const qsizetype position = test->order();
    // The navigator outlives this page, which the new selection replaces.
    QPointer<QObject> pages = navigatorObject();
    AppState* state = &appState();
    whenFinished(this, state->deleteTest(test), [this, state, test, position, pages](bool deleted) {
        if (!deleted)
            showErrorDialog(ErrorType::save);
        // The renumbering write may fail after the test itself is gone; it must not stay selected.
        const bool stillListed = std::any_of(state->allTests().begin(), state->allTests().end(),
                                             [&](const TestPtr& listed) { return *listed == *test; });
        if (stillListed)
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
    const bool same = test_ && selected ? *test_ == *selected : test_ == selected;
    if (same)
        return;
    if (Navigator* pages = navigator())
        pages->reset(QStringLiteral("test_detail/home"));
}

} // namespace rembrix
