/*
 * Lists the tests for a view, either live from the application state or, in edit mode, from a
 * working copy that can be reordered and saved. After start(), signals from the state and a title
 * listener on the selected test lead to rebuild(), which compares the wanted rows with those shown
 * and either refreshes or resets them. moveRow() instead moves the working copy and the shown rows
 * together. Selecting, adding, renaming and deleting go through dialogs where needed, and
 * completion handlers check that the model still exists.
 */
#include "test_listing_model.h"

#include "assign_if_changed.h"
#include "future_watch.h"

#include "selected_test_actions.h"

namespace rembrix {

using Type = AppState::EditingType;
using Action = AppState::EditingAction;
using State = AppState::EditingState;

TestListingModel::TestListingModel(QObject* parent) : QAbstractListModel(parent)
{
}

TestListingModel::~TestListingModel()
{
    // The listener captures this model, and the test may live on without it.
    if (listenedTest_)
        listenedTest_->removeListener(titleListener_);
}

void TestListingModel::setPage(PageModel* page)
{
    // The page is fixed once started, because start() has already taken its alerts.
    if (started_ || page == page_)
        return;
    page_ = page;
    emit pageChanged();
}

void TestListingModel::start()
{
    if (started_)
        return;
    // started_ is still false here, so start() can be called again once the page is ready.
    if (!page_ || !page_->started()) {
        qWarning("the list of tests was given no started page; it stays empty");
        return;
    }
    started_ = true;
    setAlerts(page_->alerts());
    AppState& state = appState();
    connect(&state, &AppState::allTestsChanged, this, &TestListingModel::rebuild);
    connect(&state, &AppState::selectedTestChanged, this, &TestListingModel::followSelectedTest);
    connect(&state, &AppState::editingStateChanged, this, &TestListingModel::onEditingStateChanged);
    wasEditing_ = inEditMode();
    // Editing may already be under way when the model starts; the copy must be there before
    // followSelectedTest() builds the rows.
    if (wasEditing_)
        editingTests_ = state.getEditingCopy();
    followSelectedTest();
}

bool TestListingModel::inEditMode() const
{
    // Checking started_ first keeps the state from being asked for before start().
    return started_ && appState().isEditing(Type::listing);
}

int TestListingModel::rowCount(const QModelIndex& parent) const
{
    // Counts the rows last announced to views, not the live list, which may already have changed
    // before rebuild() runs.
    return parent.isValid() ? 0 : int(shownTests_.size());
}

QVariant TestListingModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        // The row comes from the announced rows but the title from a list that may be shorter by
        // now, hence the bounds checks here and below.
        if (inEditMode() && row < editingTests_.size())
            return editingTests_.at(row).currentTitle();
        return row < appState().allTests().size() ? appState().allTests().at(row)->title() : QString();
    case IsSelectedRole: return row == selectedIndex_;
    }
    return {};
}

QHash<int, QByteArray> TestListingModel::roleNames() const
{
    return {{TitleRole, "title"}, {IsSelectedRole, "isSelected"}};
}

int TestListingModel::_indexOfTest(const TestPtr& test) const
{
    if (!test)
        return -1;
    for (qsizetype i = 0; i < editingTests_.size(); ++i)
        if (editingTests_.at(i).test->id() == test->id())
            return int(i);
    return -1;
}

// The selected test's order names its row; its position is used because it equals the order
// whenever the list is whole, and still finds the row when a failed save left them apart.
int TestListingModel::positionInAllTests(const TestPtr& test) const
{
    if (!test)
        return -1;
    const QList<TestPtr>& tests = appState().allTests();
    for (qsizetype i = 0; i < tests.size(); ++i)
        if (*tests.at(i) == *test)
            return int(i);
    return -1;
}

void TestListingModel::adjustSelectedIndex()
{
    const TestPtr& selected = appState().selectedTest();
    if (!inEditMode()) {
        setSelectedIndex(positionInAllTests(selected));
        return;
    }
    if (!selected)
        return;
    // A highlight that already points at the selected test, compared by id, is kept; a search of
    // the working copy is needed only when it points elsewhere.
    const bool pointsElsewhere = selectedIndex_ < 0 || selectedIndex_ >= editingTests_.size()
        || editingTests_.at(selectedIndex_).test->id() != selected->id();
    if (pointsElsewhere)
        setSelectedIndex(_indexOfTest(selected));
}

void TestListingModel::setSelectedIndex(int index)
{
    if (assignIfChanged(selectedIndex_, index))
        emit selectedIndexChanged();
}

void TestListingModel::rebuild()
{
    // Done before any signal to views, as they read the highlight through IsSelectedRole.
    adjustSelectedIndex();
    // Rows are compared by address and order, so a reload that puts fresh objects in place counts
    // as new rows and causes a reset.
    QList<const Test*> tests;
    if (inEditMode()) {
        for (const EditingTest& entry : editingTests_)
            tests.append(entry.test.get());
    } else {
        for (const TestPtr& test : appState().allTests())
            tests.append(test.get());
    }
    // Entering or leaving edit mode makes new rows, whose handles then show or hide at once.
    if (tests == shownTests_ && inEditMode() == shownInEditMode_) {
        // Same rows: only their texts and the highlight may have changed.
        if (!tests.isEmpty())
            emit dataChanged(index(0), index(int(tests.size()) - 1));
        return;
    }
    beginResetModel();
    shownTests_ = std::move(tests);
    shownInEditMode_ = inEditMode();
    endResetModel();
}

void TestListingModel::followSelectedTest()
{
    // The listener handle belongs to the old test, so it is taken off before listenedTest_ is
    // replaced.
    if (listenedTest_)
        listenedTest_->removeListener(titleListener_);
    listenedTest_ = appState().selectedTest();
    if (listenedTest_) {
        titleListener_ = listenedTest_->addListener([this] { rebuild(); });
    }
    rebuild();
}

void TestListingModel::onEditingStateChanged()
{
    const bool editing = inEditMode();
    // The state also signals card editing, which leaves this mode unchanged: then the working copy
    // is kept and only rebuild() runs.
    if (editing != wasEditing_) {
        wasEditing_ = editing;
        if (!editing)
            editingTests_.clear();
        emit inEditModeChanged();
    }
    rebuild();
}

void TestListingModel::select(int position)
{
    AppState& state = appState();
    if (inEditMode() || position < 0 || position >= state.allTests().size())
        return;
    // Past the check above, the list itself is not being edited, so any other state means unsaved
    // edits elsewhere that the user must agree to drop.
    if (state.editingState() == State::notEditing) {
        selectNow(position);
        return;
    }
    showConfirmationDialog(
        [this, position] {
            AppState& state = appState();
            // Editing is ended before the selection changes, so that those following the selection
            // do not meet the edits just given up.
            state.updateEditingState(Action::endEditingTest);
            state.updateEditingState(Action::endEditingTestListing);
            selectNow(position);
        },
        confirmationOf(ConfirmationType::unsavedEdits));
}

void TestListingModel::selectNow(int position)
{
    const QList<TestPtr>& tests = appState().allTests();
    // Checked again because the list may have shrunk while the confirmation was open.
    if (position >= tests.size())
        return;
    appState().setSelectedTest(tests.at(position));
    setSelectedIndex(position);
    rebuild();
}

void TestListingModel::addTest()
{
    showTitleEditDialog([this](const QString& title) { _addTest(title); });
}

void TestListingModel::_addTest(const QString& title)
{
    // The current size is the next free position: with three tests listed, the new one gets 3.
    auto test = std::make_shared<Test>(appState().allTests().size(), title);
    const QPointer<TestListingModel> self(this);
    whenFinishedEvenIfGone(appState().addTest(test), [self, dialogs = QPointer<QObject>(alerts())](bool added) {
        if (!added)
            showErrorDialogOn(dialogs, ErrorType::save);
        else if (self)
            self->rebuild();
    });
}

void TestListingModel::renameSelected()
{
    // Not over unsaved edits of the list or of the cards, which the settings page never meets either.
    const TestPtr& selected = appState().selectedTest();
    if (appState().editingState() != State::notEditing || !selected)
        return;
    showTitleEditDialog([this](const QString& title) { SelectedTestActions::rename(appState(), alerts(), title); },
                        selected->title());
}

void TestListingModel::deleteSelected()
{
    if (appState().editingState() != State::notEditing || !appState().selectedTest())
        return;
    // Without a navigator, remove() still selects a neighbouring test but pops no page itself.
    showConfirmationDialog([this] { SelectedTestActions::remove(appState(), alerts(), nullptr); },
                           confirmationOf(ConfirmationType::deletion));
}

void TestListingModel::toggleEditing()
{
    if (inEditMode()) {
        _saveTests();
        return;
    }
    // Filled before the state changes: the state's signal runs rebuild(), which would find no rows
    // in an empty copy.
    editingTests_ = appState().getEditingCopy();
    // Announced by the editing state, which rebuilds the rows from the working copy.
    appState().updateEditingState(Action::beginEditingTestListing);
}

void TestListingModel::_saveTests()
{
    // A second save while one runs would rebuild the list of tests twice over.
    if (saving_)
        return;
    saving_ = true;
    const QPointer<TestListingModel> self(this);
    whenFinishedEvenIfGone(appState().saveEditedTests(editingTests_),
                           [self, dialogs = QPointer<QObject>(alerts())](bool saved) {
                               if (!saved)
                                   showErrorDialogOn(dialogs, ErrorType::save);
                               if (self)
                                   self->finishSave(saved);
                           });
}

void TestListingModel::finishSave(bool saved)
{
    // Cleared on failure as well, otherwise moves and further saves would stay blocked.
    saving_ = false;
    if (!saved) {
        // The working copy stays and the list stays in edit mode, so the save can be repeated.
        rebuild();
        return;
    }
    editingTests_.clear();
    appState().updateEditingState(Action::endEditingTestListing);
    rebuild();
}

void TestListingModel::moveRow(int from, int gap)
{
    const int count = int(editingTests_.size());
    // While a save runs the working copy is being written: a move now would be lost with it.
    if (saving_ || !inEditMode() || from < 0 || from >= count || gap < 0 || gap > count)
        return;
    // The gap counts the moved row as still in place: row 0 into gap 3 ends at index 2.
    const int to = from < gap ? gap - 1 : gap;
    if (to != from) {
        beginMoveRows({}, from, from, {}, gap);
        editingTests_.move(from, to);
        // Both lists move inside the same bracket, so the rebuild() below finds equal rows and
        // refreshes them instead of resetting the view in the middle of a drag.
        shownTests_.move(from, to);
        endMoveRows();
    }
    // The highlight stays with its test. With row 2 highlighted, moving row 0 to index 3 closes
    // the space above it and gives 1; moving row 4 to index 1 pushes it down to 3. Moving the
    // highlighted row itself takes the highlight along.
    int selected = selectedIndex_;
    if (from < selected && to >= selected)
        --selected;
    else if (from > selected && to <= selected)
        ++selected;
    else if (from == selected)
        selected = to;
    setSelectedIndex(selected);
    rebuild();
}

} // namespace rembrix
