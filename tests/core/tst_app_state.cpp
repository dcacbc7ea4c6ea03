#include "support/columns.h"
#include "support/add_tests.h"
#include "support/await.h"
#include "support/library_with_state.h"
#include "support/write_file.h"

#include "data/backups.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;
using State = AppState::EditingState;
using Action = AppState::EditingAction;
using Type = AppState::EditingType;

namespace {

QStringList titlesOf(const QList<TestPtr>& tests)
{
    QStringList titles;
    for (const TestPtr& test : tests)
        titles << test->title() + ":" + QString::number(test->order());
    return titles;
}

} // namespace

class AppStateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> documents_;
    std::unique_ptr<LibraryWithState> opened_;

    AppState& state() { return opened_->state(); }

    // A fresh library and state over the same directory, as after a restart.
    void restart() { opened_->reopen(); }

private slots:
    void init()
    {
        documents_ = std::make_unique<QTemporaryDir>();
        opened_ = std::make_unique<LibraryWithState>(documents_->path());
    }

    void cleanup() { opened_.reset(); }

    void editingTransitions_data()
    {
        addColumns<State, Action, State>("from", "action", "to");
        const State states[] = {State::editingTest, State::editingTestListing, State::editingBoth, State::notEditing};
        const Action actions[] = {Action::beginEditingTest, Action::beginEditingTestListing, Action::endEditingTest,
                                  Action::endEditingTestListing};
        // Rows follow the states above, columns the actions.
        const State table[4][4] = {
            {State::editingTest, State::editingBoth, State::notEditing, State::editingTest},
            {State::editingBoth, State::editingTestListing, State::editingTestListing, State::notEditing},
            {State::editingBoth, State::editingBoth, State::editingTestListing, State::editingTest},
            {State::editingTest, State::editingTestListing, State::notEditing, State::notEditing},
        };
        for (int s = 0; s < 4; ++s) {
            for (int a = 0; a < 4; ++a) {
                QTest::addRow("%s %s", qPrintable(textForm(states[s])), qPrintable(textForm(actions[a])))
                    << states[s] << actions[a] << table[s][a];
            }
        }
    }

    void editingTransitions()
    {
        QFETCH(State, from);
        QFETCH(Action, action);
        QFETCH(State, to);
        QCOMPARE(AppState::nextEditingState(from, action), to);
    }

    // The very first start: the upkeep runs while the store is still being made. Nothing to
    // copy is no failure, and no empty backup folder is left; once there is a test, it is copied.
    void theFirstStartReportsNoBackupFailure()
    {
        QSignalSpy failed(&state(), &AppState::backupFailed);
        QFuture<bool> fetched = state().fetchTests();
        await(state().startUpkeep());
        QVERIFY(await(fetched));
        QCOMPARE(failed.size(), 0);
        QVERIFY(!QDir(Backups(documents_->path(), "default").folder()).exists());

        addTests(state(), {"a"});
        restart();
        QSignalSpy failedLater(&state(), &AppState::backupFailed);
        await(state().startUpkeep());
        state().finishBackups();
        QCOMPARE(failedLater.size(), 0);
        QCOMPARE(Backups(documents_->path(), "default").list().size(), 1);
    }

    void editingStateTellsOnlyOnChange()
    {
        QSignalSpy changed(&state(), &AppState::editingStateChanged);
        state().updateEditingState(Action::endEditingTest);
        QCOMPARE(changed.count(), 0);
        state().updateEditingState(Action::beginEditingTest);
        state().updateEditingState(Action::beginEditingTestListing);
        QCOMPARE(state().editingState(), State::editingBoth);
        QVERIFY(state().isEditing(Type::test) && state().isEditing(Type::listing) && state().isEditing(Type::both));
        QVERIFY(!state().isEditing(Type::none));
        state().updateEditingState(Action::endEditingTestListing);
        QCOMPARE(state().editingState(), State::editingTest);
        QVERIFY(state().isEditing(Type::test) && !state().isEditing(Type::listing) && !state().isEditing(Type::both));
        QCOMPARE(changed.count(), 3);
        state().updateEditingState(Action::endEditingTest);
        QVERIFY(state().isEditing(Type::none));
        QCOMPARE(textForm(state().editingState()), "EditingState.notEditing");
    }

    void selectingATestWithTheSameIdChangesNothing()
    {
        QSignalSpy changed(&state(), &AppState::selectedTestChanged);
        auto first = std::make_shared<Test>(0, "a");
        first->setId(1);
        auto sameId = std::make_shared<Test>(0, "copy");
        sameId->setId(1);
        auto other = std::make_shared<Test>(1, "b");
        other->setId(2);

        state().setSelectedTest(first);
        state().setSelectedTest(sameId);
        QCOMPARE(state().selectedTest(), first);
        QCOMPARE(changed.count(), 1);
        state().setSelectedTest(other);
        state().setSelectedTest(nullptr);
        state().setSelectedTest(nullptr);
        QCOMPARE(changed.count(), 3);
    }

    void addFetchAndDeleteKeepOrdersDense()
    {
        addTests(state(), {"a", "b", "c"});
        QVERIFY(state().selectedTest() == nullptr); // adding selects nothing
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"a:0", "b:1", "c:2"}));

        QVERIFY(await(state().deleteTest(state().allTests().at(1))));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"a:0", "c:1"}));

        restart();
        QVERIFY(state().allTests().isEmpty());
        QVERIFY(await(state().fetchTests()));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"a:0", "c:1"}));
    }

    void savingTheEditedListRenamesAndReorders()
    {
        addTests(state(), {"a", "b", "c"});
        QList<EditingTest> edited = state().getEditingCopy();
        QCOMPARE(edited.size(), 3);
        QCOMPARE(edited[2].title, "c");
        edited[0].title = "A";
        QCOMPARE(state().allTests().at(0)->title(), "a"); // only the copy changed
        edited.move(2, 0);

        int renamed = 0;
        state().allTests().at(0)->addListener([&] { ++renamed; });
        QVERIFY(await(state().saveEditedTests(edited)));
        QCOMPARE(renamed, 1);
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"c:0", "A:1", "b:2"}));
        restart();
        QVERIFY(await(state().fetchTests()));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"c:0", "A:1", "b:2"}));

        // A working copy that knows none of them drops none of them.
        QVERIFY(await(state().saveEditedTests({})));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"c:0", "A:1", "b:2"}));
    }

    // A test added while the list is edited (an import) is not in the working copy: saving the
    // list keeps it, after the others, and the next new test takes an order of its own.
    void aTestAddedDuringListEditingStaysListed()
    {
        addTests(state(), {"a", "b"});
        QList<EditingTest> edited = state().getEditingCopy();
        QVERIFY(await(state().importAsNewTest("読み込んだ", {{"q", "a", {}}})));
        edited.move(1, 0);

        QVERIFY(await(state().saveEditedTests(edited)));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"b:0", "a:1", "読み込んだ:2"}));
        addTests(state(), {"次"});
        restart();
        QVERIFY(await(state().fetchTests()));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"b:0", "a:1", "読み込んだ:2", "次:3"}));
    }

    void aFailedSaveStopsButLosesNoTest()
    {
        addTests(state(), {"a", "b", "c"});
        QList<EditingTest> edited = state().getEditingCopy();
        edited[1].title = QString(17 * 1024 * 1024, 'x'); // too large to store
        edited[2].title = "C";
        QVERIFY(!await(state().saveEditedTests(edited)));
        QCOMPARE(state().allTests().size(), 3);
        QCOMPARE(state().allTests().at(2)->title(), "c"); // not reached: neither renamed nor written

        restart();
        QVERIFY(await(state().fetchTests()));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"a:0", "b:1", "c:2"}));
    }

    void aFailedSaveOfAReorderedListChangesNothing()
    {
        addTests(state(), {"a", "b", "c"});
        QList<EditingTest> edited = state().getEditingCopy();
        edited.move(2, 0);
        edited[2].title = QString(17 * 1024 * 1024, 'x'); // too large to store, after c and a
        QVERIFY(!await(state().saveEditedTests(edited)));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"a:0", "b:1", "c:2"}));

        restart();
        QVERIFY(await(state().fetchTests()));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"a:0", "b:1", "c:2"}));
    }

    void aRenameDuringListEditingSurvivesTheListSave()
    {
        addTests(state(), {"a", "b"});
        QList<EditingTest> edited = state().getEditingCopy();
        // Renamed on its settings page while the list is in edit mode.
        state().allTests().at(1)->setTitle("B");
        QVERIFY(await(state().library().upsertTest(state().allTests().at(1))));
        QCOMPARE(edited[1].currentTitle(), "B");
        edited.move(1, 0);
        QVERIFY(await(state().saveEditedTests(edited)));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"B:0", "a:1"}));
        restart();
        QVERIFY(await(state().fetchTests()));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"B:0", "a:1"}));
    }

    void theSelectionFollowsAReload()
    {
        addTests(state(), {"a", "b"});
        const TestPtr old = state().allTests().at(1);
        state().setSelectedTest(old);
        QSignalSpy selectionChanged(&state(), &AppState::selectedTestChanged);
        QVERIFY(await(state().fetchTests()));
        QCOMPARE(selectionChanged.size(), 1);
        QVERIFY(state().selectedTest() != old);
        QCOMPARE(state().selectedTest(), state().allTests().at(1)); // the listed object itself

        // A change through the selection is what the list shows and what the next save writes.
        state().selectedTest()->setFlipTerms(true);
        QVERIFY(await(state().library().upsertTest(state().selectedTest())));
        QVERIFY(await(state().saveEditedTests(state().getEditingCopy())));
        restart();
        QVERIFY(await(state().fetchTests()));
        QVERIFY(state().allTests().at(1)->flipTerms());

        // A test that is gone leaves nothing selected.
        state().setSelectedTest(state().allTests().at(1));
        QVERIFY(await(state().deleteTest(state().allTests().at(1))));
        QVERIFY(await(state().fetchTests()));
        QVERIFY(!state().selectedTest());
    }

    void ordersStayUniqueAfterAFailedRenumbering()
    {
        addTests(state(), {"a", "b", "c"});
        // The renumbering after the deletion fails: c cannot be written any more.
        state().allTests().at(2)->setTitle(QString(17 * 1024 * 1024, 'x'));
        QVERIFY(!await(state().deleteTest(state().allTests().at(0))));
        QCOMPARE(state().allTests().size(), 2);
        QCOMPARE(state().allTests().at(1)->order(), 2); // still what the store holds
        state().allTests().at(1)->setTitle("c");
        addTests(state(), {"d"});

        restart();
        QVERIFY(await(state().fetchTests()));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"b:1", "c:2", "d:3"}));
    }

    void storeFailuresComeBackAsFalse()
    {
        opened_->close();
        QVERIFY(writeFile(QDir(documents_->path()).filePath("default.rembrix"), QByteArray(4096, 'x')));
        restart();

        QVERIFY(!await(state().fetchTests()));
        QVERIFY(state().allTests().isEmpty());
        QVERIFY(!await(state().addTest(std::make_shared<Test>(0, "t"))));
        QVERIFY(state().allTests().isEmpty());
        auto test = std::make_shared<Test>(0, "t");
        QVERIFY(!await(state().deleteTest(test)));
    }
};

QTEST_GUILESS_MAIN(AppStateTest)
#include "tst_app_state.moc"
