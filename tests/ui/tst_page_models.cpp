// The page view models without a window: the listing's reordering and highlight, the card
// list's order and search, and what a failed write leaves behind.
#include "../core/support/columns.h"
#include "../core/support/flag_rows.h"
#include "../core/support/add_tests.h"
#include "fake_alert_presenter.h"
#include "fake_navigator.h"
#include "fake_page.h"
#include "support/page_model_test.h"
#include "test_home_subpage_model.h"
#include "test_listing_model.h"
#include "test_settings_subpage_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Larger than one stored record may be: every write of it fails.
QString unstorableTitle()
{
    // That is 17,825,792 characters. An 'x' takes one byte in UTF-8 but two in a QString, so the
    // text is 17 MiB encoded and 34 MiB in memory.
    return QString(17 * 1024 * 1024, QLatin1Char('x'));
}

// Reads the rows through data(), as a view would, so during an edit it gives the order of the
// working copy and not that of the stored tests.
QStringList titlesShown(const TestListingModel& model)
{
    QStringList titles;
    for (int i = 0; i < model.rowCount(); ++i)
        titles << model.index(i).data(TestListingModel::TitleRole).toString();
    return titles;
}

// Reads the entries themselves, so the result is the current card order whether or not a card
// matches the search.
QStringList questionsShown(TestHomeSubpageModel& model)
{
    QStringList texts;
    for (const QuestionEntry& entry : model.questions()->entries())
        texts << entry.question->question();
    return texts;
}

} // namespace

class TestPageModels : public PageModelTest {
    Q_OBJECT

    void addTests(const QStringList& titles) { rembrix::testing::addTests(state(), titles); }

    // After a failed save: renaming the first card "uno" and saving again goes through, and the
    // test then holds `cards` cards with "uno" first.
    void nextSaveStores(TestHomeSubpageModel& model, QSignalSpy& saved, const TestPtr& test, int cards)
    {
        // toggleEditing() both opens an edit and saves it. If the failed save gave the edit back,
        // the model is already editing and another toggle here would save too early; if the edit
        // was dropped, a new one has to be opened first.
        if (!model.isEditing())
            model.toggleEditing();
        model.setQuestionText(0, u"uno"_qs);
        model.toggleEditing();
        // The failed save was signal number one, so the spy must have been set up before that
        // save.
        QTRY_COMPARE(saved.count(), 2);
        QVERIFY(saved.last().first().toBool());
        QCOMPARE(test->questions().size(), cards);
        QCOMPARE(test->getOrderedQuestions().front()->question(), u"uno"_qs);
    }

    // A test of two stored cards, "one" and "two", selected, and an edit of it on `model` that
    // deletes "two" and gives "one" a title no write can store.
    TestPtr storeTwoCardsAndStartAnUnstorableEdit(TestHomeSubpageModel& model, FakeNavigator* pages = nullptr)
    {
        addTests({"a"});
        const TestPtr test = state().allTests().at(0);
        // The constructor takes the answer first, then a string list, the order and, last, the
        // question text: answer "1", order 0, question "one".
        auto kept = std::make_shared<Question>(u"1"_qs, QStringList(), 0, u"one"_qs);
        auto doomed = std::make_shared<Question>(u"2"_qs, QStringList(), 1, u"two"_qs);
        // The cards must be stored before the model starts so that it comes up with two rows.
        // QVERIFY cannot be used in a function that returns a value, so a failure is passed on as
        // null and the callers check it.
        if (!awaitResult(state().library().upsertQuestions({kept, doomed}, test)))
            return nullptr;
        state().setSelectedTest(test);
        library->start(model, &alerts, pages);
        model.toggleEditing();
        // With row 1 deleted, "one" is still row 0, which is the row the next line gives the
        // oversized text. The edit thus holds one deletion and one change that cannot be written.
        model.deleteQuestion(1);
        model.setQuestionText(0, unstorableTitle());
        return test;
    }

private slots:
    void reorderingTheListingMovesTheHighlight_data()
    {
        // `gap` counts the spaces between rows before the move: 0 is above the first row and 3
        // below the last of three. A row dragged downwards lands at gap - 1, because its own place
        // closes up. From row 0 to gap 3 "a" lands at row 2, and a highlight on row 2 or 1 slides
        // up to 1 or 0.
        addColumns<int, int, int, QStringList, int>("from", "gap", "selected", "order", "selectedAfter");
        const QStringList firstToEnd{"b", "c", "a"};
        const QStringList lastToFront{"c", "a", "b"};
        QTest::newRow("first to the end, it highlighted") << 0 << 3 << 0 << firstToEnd << 2;
        QTest::newRow("first to the end, last highlighted") << 0 << 3 << 2 << firstToEnd << 1;
        QTest::newRow("first to the end, middle highlighted") << 0 << 3 << 1 << firstToEnd << 0;
        QTest::newRow("last to the front, first highlighted") << 2 << 0 << 0 << lastToFront << 1;
        QTest::newRow("last to the front, it highlighted") << 2 << 0 << 2 << lastToFront << 0;
        // Gap 2 lies directly below row 1, so the row would land at 2 - 1 = 1, where it already
        // is: neither the order nor the highlight changes.
        QTest::newRow("dropped into its own gap") << 1 << 2 << 1 << QStringList{"a", "b", "c"} << 1;
        QTest::newRow("middle one down") << 1 << 3 << 0 << QStringList{"a", "c", "b"} << 0;
    }

    void reorderingTheListingMovesTheHighlight()
    {
        QFETCH(int, from);
        QFETCH(int, gap);
        QFETCH(int, selected);
        QFETCH(QStringList, order);
        QFETCH(int, selectedAfter);
        addTests({"a", "b", "c"});
        state().setSelectedTest(state().allTests().at(selected));
        FakePage home(state(), nullptr);
        TestListingModel model;
        // The tester is attached before start(), so it watches the filling of the list as well as
        // the move and reports inconsistent row signals as test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setPage(&home);
        model.start();
        QCOMPARE(model.selectedIndex(), selected);

        model.toggleEditing();
        QVERIFY(model.inEditMode());
        model.moveRow(from, gap);
        QCOMPARE(titlesShown(model), order);
        QCOMPARE(model.selectedIndex(), selectedAfter);
        // The highlight is exposed twice, as an index and as a role of the row, and the two have
        // to agree after the move.
        QVERIFY(model.index(selectedAfter).data(TestListingModel::IsSelectedRole).toBool());
        // The test itself keeps its place until the save.
        QCOMPARE(state().allTests().at(0)->title(), QStringLiteral("a"));
    }

    void aFailedListingSaveKeepsTheWorkingCopy()
    {
        addTests({"a", "b", "c"});
        FakePage home(state(), &alerts);
        TestListingModel model;
        model.setPage(&home);
        model.start();
        state().allTests().at(1)->setTitle(unstorableTitle()); // the working copy takes it along
        model.toggleEditing();
        // The working copy becomes c, a, b. The checks after the failed save look for "c" in row 0
        // to see that this move was not rolled back.
        model.moveRow(2, 0);

        // The second toggle starts the save. It fails later, so the alert is awaited before
        // anything else is checked.
        model.toggleEditing();
        // The count is written as std::size_t because QCOMPARE wants the same type on both sides.
        QTRY_COMPARE(alerts.calls.size(), std::size_t(1));
        QVERIFY(alerts.calls.front().errorType == ErrorType::save);
        QVERIFY(model.inEditMode());
        QCOMPARE(model.editingTests().size(), 3);
        QCOMPARE(state().allTests().size(), 3);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0).data(TestListingModel::TitleRole).toString(), QStringLiteral("c"));
    }

    void choosingWhileTheCardsAreEditedAsksFirst_data()
    {
        addFlagRows("confirms", {{"続く", true}, {"キャンセル", false}});
    }

    void choosingWhileTheCardsAreEditedAsksFirst()
    {
        QFETCH(bool, confirms);
        addTests({"a", "b"});
        state().setSelectedTest(state().allTests().at(0));
        FakePage home(state(), &alerts);
        TestListingModel model;
        model.setPage(&home);
        model.start();
        // The editing state is set directly on the application state, so no card model is needed
        // to make the listing ask.
        state().updateEditingState(AppState::EditingAction::beginEditingTest);
        alerts.confirms = confirms;
        // The subpage reacts to the selection: the editing must already be over by then.
        bool editingWhenSelected = false;
        // Connected after the first selection, so it notes only a change made by select(1). If the
        // choice is cancelled and no signal comes, the flag keeps its initial false.
        connect(&state(), &AppState::selectedTestChanged, this,
                [&] { editingWhenSelected = !state().isEditing(AppState::EditingType::none); });

        model.select(1);
        QCOMPARE(alerts.calls.size(), std::size_t(1));
        QVERIFY(alerts.calls.front().confirmationType == ConfirmationType::unsavedEdits);
        // Confirming moves the selection to "b" and ends the editing; cancelling leaves "a"
        // selected, the highlight on row 0 and the editing still on.
        QCOMPARE(state().selectedTest()->title(), confirms ? QStringLiteral("b") : QStringLiteral("a"));
        QCOMPARE(model.selectedIndex(), confirms ? 1 : 0);
        QCOMPARE(state().isEditing(AppState::EditingType::test), !confirms);
        QVERIFY(!editingWhenSelected);
    }

    void cardsTakeTheirPositionsAsOrder()
    {
        addTests({"a"});
        state().setSelectedTest(state().allTests().at(0));
        TestHomeSubpageModel model;
        QAbstractItemModelTester tester(model.questions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        library->start(model, &alerts);
        model.toggleEditing();
        for (int i = 0; i < 4; ++i)
            model.addQuestion();
        QList<qint64> orders;
        for (int i = 0; i < 4; ++i) {
            // A new card takes the next free position as its order, so four additions give 0, 1,
            // 2, 3.
            orders << model.questions()->entries().at(i).question->order();
            model.setQuestionText(i, QStringLiteral("q%1").arg(i));
            model.setAnswerText(i, QStringLiteral("a%1").arg(i));
        }
        QCOMPARE(orders, (QList<qint64>{0, 1, 2, 3}));
        // takeIsNew() clears the mark as it reads it: the first call for a card gives true, the
        // second false.
        QVERIFY(model.takeIsNew(3));
        QVERIFY(!model.takeIsNew(3));

        // The target is a gap here too: moving row 0 to gap 3 puts q0 at index 2, in front of q3.
        // The next move takes q3 from row 3 to the front.
        model.moveQuestion(0, 3);
        QCOMPARE(questionsShown(model), (QStringList{"q1", "q2", "q0", "q3"}));
        model.moveQuestion(3, 0);
        QCOMPARE(questionsShown(model), (QStringList{"q3", "q1", "q2", "q0"}));

        QSignalSpy saved(&model, &TestHomeSubpageModel::saveFinished);
        model.toggleEditing();
        // The edit closes as soon as the save starts; whether the write succeeded is known only
        // when saveFinished arrives.
        QVERIFY(!model.isEditing());
        QTRY_COMPARE(saved.count(), 1);
        QVERIFY(saved.first().first().toBool());
        QStringList stored;
        for (const QuestionPtr& card : state().allTests().at(0)->getOrderedQuestions())
            stored << QStringLiteral("%1:%2").arg(card->question()).arg(card->order());
        // The stored orders follow the final positions, not the order of creation: q3 was added
        // with order 3 and is stored with 0, while q0 goes from 0 to 3.
        QCOMPARE(stored, (QStringList{"q3:0", "q1:1", "q2:2", "q0:3"}));
        QVERIFY(model.canStart());
    }

    void searchIgnoresCaseInBothTexts_data()
    {
        // `matches` holds one flag per card, in the order in which the test fills the model.
        addColumns<QString, QList<bool>>("search", "matches");
        QTest::newRow("empty shows all") << QString() << QList<bool>{true, true, true};
        // This finds card 0 by its question "Apple" and card 2 by the "apple" in its answer, so
        // both texts are searched.
        QTest::newRow("question, other case") << u"APPLE"_qs << QList<bool>{true, false, true};
        QTest::newRow("answer only") << u"ばなな"_qs << QList<bool>{false, true, false};
        // Capital full-width letters find their small full-width counterparts, so ignoring case is
        // not limited to ASCII.
        QTest::newRow("full-width latin") << u"ＡＢＣ"_qs << QList<bool>{false, false, true};
        QTest::newRow("nothing") << u"zzz"_qs << QList<bool>{false, false, false};
    }

    void searchIgnoresCaseInBothTexts()
    {
        QFETCH(QString, search);
        QFETCH(QList<bool>, matches);
        QuestionListModel model;
        model.resetEntries({{std::make_shared<Question>(u"りんご"_qs, QStringList(), 0, u"Apple"_qs), true},
                            {std::make_shared<Question>(u"ばなな"_qs, QStringList(), 1, u"banana"_qs), true},
                            {std::make_shared<Question>(u"ｱｯﾌﾟﾙ apple"_qs, QStringList(), 2, u"ａｂｃ"_qs), false}});
        model.setSearchText(search);
        QList<bool> shown;
        for (int i = 0; i < model.rowCount(); ++i)
            shown << model.index(i).data(QuestionListModel::MatchesSearchRole).toBool();
        QCOMPARE(shown, matches);
        // The search only marks the cards. Those that do not match stay in the model as rows.
        QCOMPARE(model.rowCount(), 3);
    }

    void aFailedCardWriteGivesTheEditBackForAnotherTry()
    {
        TestHomeSubpageModel model;
        const TestPtr test = storeTwoCardsAndStartAnUnstorableEdit(model);
        QVERIFY(test);

        QSignalSpy saved(&model, &TestHomeSubpageModel::saveFinished);
        model.toggleEditing();
        QVERIFY(!model.isEditing());
        QVERIFY(model.busy());
        QTRY_COMPARE(saved.count(), 1);
        QVERIFY(!saved.first().first().toBool());
        QVERIFY(alerts.calls.back().errorType == ErrorType::save);
        // Nothing was written: the edit is back, deletion included, and the stored cards are untouched.
        QVERIFY(model.isEditing());
        QVERIFY(!model.busy());
        // The edit again holds one deleted card and one remaining row, while the test itself still
        // has its two.
        QCOMPARE(model.deletedQuestions().size(), 1);
        QCOMPARE(model.questions()->rowCount(), 1);
        QCOMPARE(test->questions().size(), 2);
        QCOMPARE(test->getOrderedQuestions().front()->question(), u"one"_qs);

        // One card is expected because the deletion, restored with the edit, goes through together
        // with the new title.
        nextSaveStores(model, saved, test, 1);
    }

    // Leaving the list while its save runs builds the list anew from the store: a save that
    // then fails cannot give its edit back, or its deletion would strike a card shown again.
    void aCardWriteFailingAfterTheListWasLeftTakesNoCardWithIt()
    {
        TestHomeSubpageModel model;
        FakeNavigator pages({u"test_detail/home"_qs});
        const TestPtr test = storeTwoCardsAndStartAnUnstorableEdit(model, &pages);
        QVERIFY(test);

        QSignalSpy saved(&model, &TestHomeSubpageModel::saveFinished);
        model.toggleEditing();
        QVERIFY(model.busy());
        // The save is still running here, so its failure arrives after the list has been left.
        model.navigateWithEditConfirmation(u"test_detail/stats"_qs);
        QTRY_COMPARE(saved.count(), 1);
        QVERIFY(!saved.first().first().toBool());
        QVERIFY(alerts.calls.back().errorType == ErrorType::save);
        QVERIFY(!model.isEditing());
        QVERIFY(model.deletedQuestions().isEmpty());
        // Two rows and an empty deletion list show that "two" is back from the store and no longer
        // marked for removal.
        QCOMPARE(model.questions()->rowCount(), 2);

        // The next edit saved keeps both cards.
        nextSaveStores(model, saved, test, 2);
    }

    void aRowDraggedWhileTheListSavesIsRefused()
    {
        addTests({"a", "b", "c"});
        state().setSelectedTest(state().allTests().at(0));
        FakePage home(state(), &alerts);
        TestListingModel listing;
        listing.setPage(&home);
        listing.start();
        listing.toggleEditing();
        listing.moveRow(2, 0);
        listing.toggleEditing(); // the save starts
        // Unlike the card list, the listing stays in edit mode until its save has finished, so the
        // mode alone does not tell whether rows may be moved.
        QVERIFY(listing.inEditMode());
        // Were this move accepted, "c" would go to the end and the order would read a, b, c again.
        listing.moveRow(0, 3); // while it runs: refused, not lost later
        QCOMPARE(titlesShown(listing), (QStringList{"c", "a", "b"}));
        QTRY_VERIFY(!listing.inEditMode());
        QCOMPARE(titlesShown(listing), (QStringList{"c", "a", "b"}));
        QVERIFY(alerts.calls.empty());
    }

    void aSwitchWhoseWriteFailsTurnsBack()
    {
        addTests({"a"});
        state().setSelectedTest(state().allTests().at(0));
        FakeNavigator pages({"test_detail/home", "test_detail/settings"});
        TestSettingsSubpageModel model;
        library->start(model, &alerts, &pages);
        // The switch is written together with the rest of the test, so an oversized title is
        // enough to make that write fail.
        state().selectedTest()->setTitle(unstorableTitle());
        QList<bool> shown;
        connect(&model, &TestSettingsSubpageModel::testChanged, this, [&] { shown << model.allowError(); });

        model.setAllowError(true);
        // The model announces the new value at once and takes it back when the write fails. The
        // list must be exactly true, then false, so a superfluous signal fails the test too.
        QTRY_COMPARE(shown, (QList<bool>{true, false}));
        QVERIFY(alerts.calls.back().errorType == ErrorType::save);
        QVERIFY(!state().selectedTest()->allowError());
    }

    void anotherSelectionResetsTheDetailPane()
    {
        addTests({"a", "b"});
        state().setSelectedTest(state().allTests().at(0));
        FakeNavigator pages({"test_detail/home", "test_detail/settings"});
        TestSettingsSubpageModel model;
        model.setAppState(&state());
        model.setNavigator(&pages);
        model.start();
        // Selecting the test that is already selected must not send the user away from the
        // settings page.
        state().setSelectedTest(state().allTests().at(0)); // the same test: nothing
        QVERIFY(pages.calls.empty());
        state().setSelectedTest(state().allTests().at(1));
        // The stack began with home and settings; only home is left after the change of test.
        QCOMPARE(pages.stack, QStringList{"test_detail/home"});
    }
};

// Runs on a QCoreApplication: there is an event loop for the writes and signals, but no GUI, so
// nothing in these tests may create a window.
QTEST_GUILESS_MAIN(TestPageModels)
#include "tst_page_models.moc"
