/*
 * Keeps the list of tests, the selection and the edit mode in memory in step with the library's
 * store. Work on the store returns futures whose continuations are bound to this object, so they
 * run on its thread and are dropped if it is destroyed. Tests join or leave the list only after
 * the store has agreed; titles and orders changed ahead of a bulk write are put back when that
 * write fails. Deletions and imports wait for a backup first, then go on whatever its result.
 */
#include "app_state.h"

#include <QCoreApplication>

#include <QMetaEnum>

#include <algorithm>

namespace rembrix {

namespace {

template <typename Enum>
QString enumText(Enum value)
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    // valueToKey() returns null for a number that is no enumerator; the text then ends at the dot.
    return QString::fromLatin1(meta.enumName()) + QLatin1Char('.') + QString::fromLatin1(meta.valueToKey(int(value)));
}

} // namespace

QString textForm(AppState::EditingType value)
{
    return enumText(value);
}
QString textForm(AppState::EditingState value)
{
    return enumText(value);
}
QString textForm(AppState::EditingAction value)
{
    return enumText(value);
}

// The library is held by reference and must outlive this object. Its folder is passed as a
// function, so that each backup asks for the current one, while the instance name is taken once.
AppState::AppState(Library& library, QObject* parent)
    : QObject(parent), library_(library), backups_([&library] { return library.directory(); }, library.instanceName())
{
}

bool AppState::isSameTest(const TestPtr& a, const TestPtr& b)
{
    // The objects are compared only when both exist. Otherwise the pointers are, which is true
    // only for two nulls.
    return a && b ? *a == *b : a == b;
}

void AppState::setSelectedTest(TestPtr test)
{
    if (isSameTest(test, selectedTest_))
        return;
    selectedTest_ = std::move(test);
    emit selectedTestChanged();
}

QFuture<bool> AppState::fetchTests()
{
    return library_.getAllTests().then(this, [this](std::optional<QList<TestPtr>> tests) {
        // A failed read leaves the old list and selection in place and emits nothing.
        if (!tests)
            return false;
        allTests_ = std::move(*tests);
        // Searches the new list, so it must follow the assignment above. listedTest() dereferences
        // its argument, hence the check for no selection.
        const TestPtr fresh = selectedTest_ ? listedTest(selectedTest_) : nullptr;
        // Compares pointers, not ids: the same test read as a new object counts as a change, so
        // that listeners let go of the old object. setSelectedTest() would ignore it.
        const bool selectionMoved = fresh != selectedTest_;
        // Set before either signal, so that a slot sees the new list and the new selection
        // together.
        selectedTest_ = fresh;
        emit allTestsChanged();
        if (selectionMoved)
            emit selectedTestChanged();
        return true;
    });
}

QFuture<std::optional<TransferFailure>> AppState::restoreBackup(const QString& copyFolder)
{
    using Outcome = std::optional<TransferFailure>;
    // The steps are strictly ordered: close, swap, reopen, read. Each unwrap() flattens a future
    // returned by a step, so that the next one waits for its result and not just for its start.
    return library_.close()
        .then(this,
              [this, copyFolder](bool closed) {
                  // This failure passes through the next step like one of the swap, so the store
                  // is reopened and the tests are read here too.
                  if (!closed)
                      return QtFuture::makeReadyFuture(
                          Outcome(TransferFailure::ofFile(QStringLiteral("データを閉じられません"))));
                  return backups_.restore(copyFolder);
              })
        .unwrap()
        .then(this,
              [this](Outcome outcome) {
                  library_.reopen();
                  // The old objects belong to the closed store, even when the swap failed; ids in a
                  // restored library may name other tests, so nothing stays selected.
                  allTests_.clear();
                  // Must come before fetchTests(), which would otherwise look for the old
                  // selection's id among the restored tests.
                  setSelectedTest(nullptr);
                  emit allTestsChanged();
                  // The first failure wins: a failed read is reported only when the swap itself
                  // succeeded.
                  return fetchTests().then(this, [outcome](bool fetched) {
                      if (!fetched && !outcome)
                          return Outcome(TransferFailure::ofFile(QStringLiteral("戻したデータを読み込めません")));
                      return outcome;
                  });
              })
        .unwrap();
}

// The listed object with the same id as `test`; none when no listed test has it.
TestPtr AppState::listedTest(const TestPtr& test) const
{
    // `test` must not be null, as it is dereferenced for each listed test.
    const auto it
        = std::find_if(allTests_.begin(), allTests_.end(), [&](const TestPtr& listed) { return *listed == *test; });
    return it == allTests_.end() ? nullptr : *it;
}

// Past every stored order, even when a failed renumbering has left a gap among them.
std::int64_t AppState::nextOrder() const
{
    // Stored orders 0, 1 and 3 give 4, where the number of tests, 3, would repeat an order. An
    // empty list gives 0.
    std::int64_t next = 0;
    for (const TestPtr& test : allTests_)
        next = std::max(next, test->order() + 1);
    return next;
}

QList<AppState::Placement> AppState::placementsOf(const QList<TestPtr>& tests)
{
    // Title and order are copied out because the pointer leads to the shared object, which the
    // caller is about to change.
    QList<Placement> placements;
    placements.reserve(tests.size());
    for (const TestPtr& test : tests)
        placements.append({test, test->title(), test->order()});
    return placements;
}

void AppState::restore(const QList<Placement>& placements)
{
    for (const Placement& placement : placements) {
        placement.test->setOrder(placement.order);
        if (placement.test->title() != placement.title)
            placement.test->setTitle(placement.title);
    }
}

QFuture<bool> AppState::addTest(TestPtr test)
{
    // The order has to be set before the store writes the test. The list takes the test only once
    // it is stored.
    test->setOrder(nextOrder());
    return library_.upsertTest(test).then(this, [this, test](bool stored) {
        if (stored) {
            allTests_.append(test);
            emit allTestsChanged();
        }
        return stored;
    });
}

QFuture<void> AppState::backUpFirst(BackupReason reason, const QString& subject)
{
    // The failure is used up here: the returned future carries no result, so the steps chained to
    // it cannot tell whether a copy was made.
    return backups_.backUp(reason, subject).then(this, [this](std::optional<TransferFailure> failure) {
        reportBackup(failure);
    });
}

QFuture<void> AppState::startUpkeep()
{
    // Once the store is open: at the very first start it is still being made, and a copy taken
    // meanwhile would find no data, or half of a new file.
    return library_.store()
        .then(this,
              [this](const std::shared_ptr<Store>&) {
                  // This future is not waited for. The order still holds, because the keeper has
                  // one worker and the copy is queued before the clean-up.
                  backups_.backUpOncePerDay().then(
                      this, [this](std::optional<TransferFailure> failure) { reportBackup(failure); });
                  return backups_.removeUnnamedImages().then([](int) {});
              })
        .unwrap()
        .onCanceled([] {})
        .onFailed([] {});
}

void AppState::finishBackups()
{
    // Waiting comes first, since delivering earlier could miss the result of a copy still being
    // made. Call this on the object's own thread: Qt delivers posted events only from there.
    backups_.waitForDone();
    // Their results come back as queued calls to this object.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void AppState::reportBackup(const std::optional<TransferFailure>& failure)
{
    if (!failure)
        return;
    reportFailure(QStringLiteral("Backup failed: ") + failure->message());
    emit backupFailed(failure->message());
}

QFuture<bool> AppState::importAsNewTest(const QString& title, QList<TransferCard> cards,
                                        std::shared_ptr<ImportProgress> progress)
{
    return backUpFirst(BackupReason::beforeImport)
        .then(this,
              [this, title, cards, progress] {
                  // The order is worked out after the backup, so that a test added while the copy
                  // was being made is counted.
                  auto test = std::make_shared<Test>(nextOrder(), title);
                  return library_.importCards(cards, test, progress).then(this, [this, test](bool stored) {
                      if (stored) {
                          allTests_.append(test);
                          emit allTestsChanged();
                          // Selected after it is listed, so that a slot for the selection finds
                          // the test in the list.
                          setSelectedTest(test);
                      }
                      return stored;
                  });
              })
        .unwrap();
}

QFuture<bool> AppState::importInto(TestPtr test, QList<TransferCard> cards, std::shared_ptr<ImportProgress> progress)
{
    return backUpFirst(BackupReason::beforeImport)
        .then(this,
              [this, test, cards, progress] {
                  return library_.importCards(cards, test, progress).then(this, [this, test](bool stored) {
                      if (stored)
                          emit cardsImported(test);
                      return stored;
                  });
              })
        .unwrap();
}

QFuture<bool> AppState::deleteTest(TestPtr test)
{
    // The title is read now, for the backup's note; the test is deleted in the continuation.
    return backUpFirst(BackupReason::beforeDeletion, test->title())
        .then(this, [this, test] { return deleteTestNow(test); })
        .unwrap();
}

QFuture<bool> AppState::deleteTestNow(TestPtr test)
{
    return library_.deleteTest(test)
        .then(this,
              [this, test](bool deleted) {
                  if (!deleted)
                      return QtFuture::makeReadyFuture(false);
                  // Matches by id, because the caller may hold an object from before a reload.
                  allTests_.removeIf([&](const TestPtr& candidate) { return *candidate == *test; });
                  // Taken between removal and renumbering, so it holds what the store has now.
                  // With orders 0, 1, 2, 3 and 1 deleted, it keeps 0, 2, 3 while memory moves to
                  // 0, 1, 2. If that cannot be stored, 0, 2, 3 come back and nextOrder() gives 4.
                  const QList<Placement> stored = placementsOf(allTests_);
                  for (qsizetype i = 0; i < allTests_.size(); ++i)
                      allTests_[i]->setOrder(i);
                  emit allTestsChanged();
                  // False from here means that the test is deleted but the new orders were not
                  // stored.
                  return library_.upsertTests(allTests_).then(this, [stored](bool renumbered) {
                      // The orders in memory stay those of the store, gap and all, so that the
                      // next new test cannot take an order that is already stored.
                      if (!renumbered)
                          restore(stored);
                      return renumbered;
                  });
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
    // Copies the list but shares its test objects, so undoing the edit also needs the titles and
    // orders saved in `stored`.
    const QList<TestPtr> before = allTests_;
    const QList<Placement> stored = placementsOf(before);
    QList<TestPtr> after;
    after.reserve(edited.size());
    for (qsizetype position = 0; position < edited.size(); ++position) {
        const EditingTest& entry = edited.at(position);
        // The working copy may be older than a reload: the listed object is the one to keep.
        TestPtr test = listedTest(entry.test);
        // An entry without a listed counterpart is saved through its own object.
        if (!test)
            test = entry.test;
        const QString title = entry.currentTitle();
        test->setOrder(position);
        if (test->title() != title)
            test->setTitle(title);
        after.append(test);
    }
    // A test added since the working copy was taken (an import) is not in it: it keeps its
    // place after the others rather than leaving the list, and its order stays unique.
    for (const TestPtr& listed : before) {
        const bool inCopy
            = std::any_of(after.cbegin(), after.cend(), [&](const TestPtr& test) { return isSameTest(test, listed); });
        if (!inCopy) {
            // The size before appending is the next free order: after three entries with orders 0
            // to 2, the first extra test gets 3 and the next 4.
            listed->setOrder(after.size());
            after.append(listed);
        }
    }
    return library_.upsertTests(after).then(this, [this, before, after, stored](bool saved) {
        if (saved) {
            allTests_ = after;
        } else {
            // The objects were changed before the store answered, so putting the old list back is
            // not enough.
            restore(stored);
            allTests_ = before;
        }
        // Emitted after a failure too, as listeners may have read the changed titles and orders in
        // the meantime.
        emit allTestsChanged();
        return saved;
    });
}

bool AppState::isEditing(EditingType type) const
{
    // editingBoth answers true for `test`, `listing` and `both`, so a caller asking about one
    // editor need not know about the other.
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

// Treats the two editors as independent switches held in one value; an action that does not apply
// leaves the state alone. From editingTest, beginEditingTestListing gives editingBoth, and
// endEditingTest then gives editingTestListing.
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
        return action == beginEditingTest       ? editingTest
            : action == beginEditingTestListing ? editingTestListing
                                                : current;
    }
    return current;
}

void AppState::updateEditingState(EditingAction action)
{
    const EditingState next = nextEditingState(editingState_, action);
    // Beginning or ending the same mode twice therefore emits only one signal.
    if (next == editingState_)
        return;
    editingState_ = next;
    emit editingStateChanged();
}

} // namespace rembrix
