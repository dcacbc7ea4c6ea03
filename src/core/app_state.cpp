#include "app_state.h"

#include <QMetaEnum>

namespace rembrix {

namespace {

template <typename Enum>
QString enumText(Enum value)
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    return QString::fromLatin1(meta.enumName()) + QLatin1Char('.')
           + QString::fromLatin1(meta.valueToKey(int(value)));
}

} // namespace

QString textForm(AppState::EditingType value) { return enumText(value); }
QString textForm(AppState::EditingState value) { return enumText(value); }
QString textForm(AppState::EditingAction value) { return enumText(value); }

AppState::AppState(Library& library, QObject* parent) : QObject(parent), library_(library) {}

void AppState::setSelectedTest(TestPtr test)
{
    const bool same = test && selectedTest_ ? *test == *selectedTest_ : test == selectedTest_;
    if (same)
        return;
    selectedTest_ = std::move(test);
    emit selectedTestChanged();
}

QFuture<bool> AppState::fetchTests()
{
    return library_.getAllTests().then(this, [this](std::optional<QList<TestPtr>> tests) {
        if (!tests)
            return false;
        allTests_ = std::move(*tests);
        emit allTestsChanged();
        return true;
    });
}

QFuture<bool> AppState::addTest(TestPtr test)
{
    return library_.upsertTest(test).then(this, [this, test](bool stored) {
        if (stored) {
            allTests_.append(test);
            emit allTestsChanged();
        }
        return stored;
    });
}

QFuture<bool> AppState::deleteTest(TestPtr test)
{
    return library_.deleteTest(test)
        .then(this,
              [this, test](bool deleted) {
                  if (!deleted)
                      return QtFuture::makeReadyFuture(false);
                  const auto it = std::find_if(allTests_.begin(), allTests_.end(),
                                               [&](const TestPtr& candidate) { return *candidate == *test; });
                  if (it != allTests_.end())
                      allTests_.erase(it);
                  for (qsizetype i = 0; i < allTests_.size(); ++i)
                      allTests_[i]->setOrder(i);
                  emit allTestsChanged();
                  return library_.upsertTests(allTests_);
              })
        .unwrap();
}

QList<EditingTest> AppState::getEditingCopy() const
{
    QList<EditingTest> copy;
    copy.reserve(allTests_.size());
    for (const TestPtr& test : allTests_)
        copy.append(EditingTest(test));
    return copy;
}

QFuture<bool> AppState::saveEditedTests(QList<EditingTest> edited)
{
    allTests_.clear();
    return saveEditedTestsFrom(std::make_shared<QList<EditingTest>>(std::move(edited)), 0);
}

// One write after another, each waiting for the one before, so that a failure stops
// the tests after it from being written.
QFuture<bool> AppState::saveEditedTestsFrom(std::shared_ptr<QList<EditingTest>> edited, qsizetype position)
{
    if (position == edited->size()) {
        emit allTestsChanged();
        return QtFuture::makeReadyFuture(true);
    }
    EditingTest& entry = (*edited)[position];
    entry.order = position;
    entry.test->setTitle(entry.title);
    entry.test->setOrder(position);
    return library_.upsertTest(entry.test)
        .then(this,
              [this, edited, position](bool stored) {
                  if (!stored) {
                      // Nothing may vanish from the list: the tests not yet written stay
                      // in it, in their edited places, so that the user can save again.
                      for (qsizetype i = position; i < edited->size(); ++i)
                          allTests_.append(edited->at(i).test);
                      emit allTestsChanged();
                      return QtFuture::makeReadyFuture(false);
                  }
                  allTests_.append(edited->at(position).test);
                  return saveEditedTestsFrom(edited, position + 1);
              })
        .unwrap();
}

bool AppState::isEditing(EditingType type) const
{
    switch (type) {
    case EditingType::test:
        return editingState_ == EditingState::editingTest || editingState_ == EditingState::editingBoth;
    case EditingType::listing:
        return editingState_ == EditingState::editingTestListing || editingState_ == EditingState::editingBoth;
    case EditingType::both: return editingState_ == EditingState::editingBoth;
    case EditingType::none: return editingState_ == EditingState::notEditing;
    }
    return false;
}

AppState::EditingState AppState::nextEditingState(EditingState current, EditingAction action)
{
    using enum EditingState;
    using enum EditingAction;
    switch (current) {
    case editingTest:
        return action == beginEditingTestListing ? editingBoth : action == endEditingTest ? notEditing : current;
    case editingTestListing:
        return action == beginEditingTest ? editingBoth : action == endEditingTestListing ? notEditing : current;
    case editingBoth:
        return action == endEditingTest ? editingTestListing : action == endEditingTestListing ? editingTest : current;
    case notEditing:
        return action == beginEditingTest ? editingTest : action == beginEditingTestListing ? editingTestListing : current;
    }
    return current;
}

void AppState::updateEditingState(EditingAction action)
{
    const EditingState next = nextEditingState(editingState_, action);
    if (next == editingState_)
        return;
    editingState_ = next;
    emit editingStateChanged();
}

} // namespace rembrix
