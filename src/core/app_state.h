#pragma once

#include "data/backup_keeper.h"
#include "data/library.h"
#include "model/editing_test.h"
#include "model/test.h"

#include <QFuture>
#include <QList>
#include <QObject>

namespace rembrix {

// What the whole application shares for the life of the process: every test, the
// selected test and which editors are in edit mode, with the operations that change the
// list of tests together with the store.
class AppState : public QObject {
    Q_OBJECT

public:
    // What a caller asks about.
    enum class EditingType { test, listing, both, none };
    Q_ENUM(EditingType)
    enum class EditingState { editingTest, editingTestListing, editingBoth, notEditing };
    Q_ENUM(EditingState)
    enum class EditingAction { beginEditingTest, beginEditingTestListing, endEditingTest, endEditingTestListing };
    Q_ENUM(EditingAction)

    explicit AppState(Library& library, QObject* parent = nullptr);

    // The library behind this state; screens write cards and image files through the same one.
    Library& library() const { return library_; }

    // In ascending order; the test at position i has order i.
    const QList<TestPtr>& allTests() const { return allTests_; }

    const TestPtr& selectedTest() const { return selectedTest_; }
    // A test with the same id as the current one is no change: the current object stays.
    void setSelectedTest(TestPtr test);

    // Whether both name the same stored test (or both name none), whatever the objects.
    static bool isSameTest(const TestPtr& a, const TestPtr& b);

    EditingState editingState() const { return editingState_; }

    // The folder the last export went to, proposed for the next one; empty before the first.
    const QString& lastExportFolder() const { return lastExportFolder_; }
    void setLastExportFolder(const QString& folder) { lastExportFolder_ = folder; }

    // The selection follows the reload: it becomes the fresh object with the same id, or none
    // when that test is gone, so that every screen shows and saves one object.
    QFuture<bool> fetchTests();
    // The caller has given the test its title; it goes after every listed test.
    QFuture<bool> addTest(TestPtr test);
    // A copy of the library is made first; a copy that fails is reported and the deletion goes on.
    QFuture<bool> deleteTest(TestPtr test);
    // Cards read from a file, after a copy of the library as before a deletion; all or nothing.
    // As a new test with that title after every listed test, which then is selected:
    QFuture<bool> importAsNewTest(const QString& title, QList<TransferCard> cards,
                                  std::shared_ptr<ImportProgress> progress = nullptr);
    // After the cards of a listed test:
    QFuture<bool> importInto(TestPtr test, QList<TransferCard> cards,
                             std::shared_ptr<ImportProgress> progress = nullptr);
    // The library replaced by a backup copy, after a copy of it as it is now; all or nothing.
    // The store is closed for the swap and opened again either way, and the tests are read
    // anew with none selected. Nothing when it was restored, else why not.
    QFuture<std::optional<TransferFailure>> restoreBackup(const QString& copyFolder);
    // What is done once the program has started, off the window's thread and one after the
    // other: the copy made once a day (its failure is reported), then the image files that no
    // card names are deleted (left by a deletion or a restore that was cut off).
    QFuture<void> startUpkeep();
    // Blocks until the copies under way are made and their results have reached this state,
    // so that what was waiting for them (a deletion, an import) has started.
    void finishBackups();
    // All or nothing: after a failure every test keeps its stored title and order. A listed
    // test the working copy does not hold (added after it was taken) follows the others.
    QFuture<bool> saveEditedTests(QList<EditingTest> edited);
    QList<EditingTest> getEditingCopy() const;

    bool isEditing(EditingType type) const;
    void updateEditingState(EditingAction action);
    static EditingState nextEditingState(EditingState current, EditingAction action);

signals:
    void allTestsChanged();
    void selectedTestChanged();
    void editingStateChanged();
    // The test's stored cards changed outside the card editor (an import).
    void cardsImported(const TestPtr& test);
    // A copy of the library could not be made; the work it came before went on.
    void backupFailed(const QString& message);

private:
    struct Placement {
        TestPtr test;
        QString title;
        std::int64_t order;
    };

    std::int64_t nextOrder() const;
    TestPtr listedTest(const TestPtr& test) const;
    static QList<Placement> placementsOf(const QList<TestPtr>& tests);
    static void restore(const QList<Placement>& placements);
    QFuture<void> backUpFirst(BackupReason reason, const QString& subject = {});
    void reportBackup(const std::optional<TransferFailure>& failure);
    QFuture<bool> deleteTestNow(TestPtr test);

    Library& library_;
    BackupKeeper backups_;
    QList<TestPtr> allTests_;
    TestPtr selectedTest_;
    EditingState editingState_ = EditingState::notEditing;
    QString lastExportFolder_;
};

// "EditingState.notEditing" and the like.
QString textForm(AppState::EditingType value);
QString textForm(AppState::EditingState value);
QString textForm(AppState::EditingAction value);

} // namespace rembrix
