// The statistics subpage in the real window over a real store: the columns of runs, their lines,
// the cards missed most often, the loader, the empty and unselected cases, and following the
// selection.
#include "../core/support/await.h"

#include "app_setup.h"
#include "app_state_access.h"
#include "data/data_manager.h"
#include "fake_alert_presenter.h"
#include "fake_navigator.h"
#include "stack_navigator.h"
#include "support/temporary_library.h"
#include "support/ui_harness.h"
#include "test_stats_subpage_model.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Keeps the statically linked plugin in this binary, so that the harness can load the main
// window's QML.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using rembrix::testing::MainWindowHarness;
using rembrix::testing::TemporaryLibrary;

namespace {

using Line = std::pair<QString, QString>;  // date, count

// Builds a time in March 2024 in the machine's own zone, so the expected text doesn't depend on
// where the test runs: (5, 9, 15) shows as 24.03.05 09:15.
QDateTime localTime(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

// One library serves the whole run and the tests add to it, while the window is rebuilt for each
// test over the process-wide state. Most tests add and select a test of their own, push the stats
// route and read the page through the helpers below; the last one uses a model without a window.
class StatsSubpageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryLibrary> library_;
    // Declared after library_, so on destruction the window would go before the library it shows.
    std::unique_ptr<MainWindowHarness> app_;

    // Doesn't check the view for null, so it can be called only while the window is loaded.
    StackNavigator* detailNavigator() const
    {
        auto* view = app_->find(QStringLiteral("testDetailNavigator"));
        return view->property("navigator").value<StackNavigator*>();
    }

    QQuickItem* statsPage() const { return app_->find(QStringLiteral("testStatsSubpage")); }

    // Searches inside the stats page alone, because the home subpage below it in the stack has
    // items with the same names, such as title. With visibleOnly false, hidden items are found as
    // well.
    QQuickItem* onPage(const QString& name, bool visibleOnly = true) const
    {
        return rembrix::testing::findItem(statsPage(), name, visibleOnly);
    }

    // Returns the lines in display order. ListView's itemAtIndex gives null for a row whose
    // delegate isn't built, so this suits lists short enough to fit on the page.
    QList<Line> linesOf(const QString& column) const
    {
        QQuickItem* list = rembrix::testing::findItem(onPage(column), QStringLiteral("recordList"));
        QList<Line> lines;
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QQuickItem* line = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, line), Q_ARG(int, i));
            lines.append({line->property("date").toString(), line->property("count").toString()});
        }
        return lines;
    }

    QString labelOf(const QString& column) const
    {
        return rembrix::testing::textOf(rembrix::testing::findItem(onPage(column), QStringLiteral("columnLabel")));
    }

    // Returns once the page exists, not once its runs have arrived; callers wait for a column
    // themselves. A failed wait ends only this helper, and the calling test continues.
    void openStats()
    {
        detailNavigator()->push(QStringLiteral("test_detail/stats"));
        QTRY_VERIFY(statsPage());
    }

private slots:
    void initTestCase()
    {
        library_ = std::make_unique<TemporaryLibrary>();
        QVERIFY(library_->isValid());
        prepareApplication();
    }

    void init()
    {
        // The window uses the process-wide state, so whatever a test selects there would carry
        // over to the next one unless cleared.
        app_ = std::make_unique<MainWindowHarness>(&processAppState());
        QVERIFY(app_->loaded());
    }

    void cleanup()
    {
        // The window goes first, so no open page is left to react when the selection is cleared.
        app_.reset();
        processAppState().setSelectedTest(nullptr);
    }

    void runsAreListedByModeNewestFirst()
    {
        QList<TemporaryLibrary::Card> cards;
        for (int i = 0; i < 10; ++i)
            cards.append({QString::number(i), QString::number(i)});
        const TestPtr test = library_->addSelectedTest(QStringLiteral("記録のあるテスト"), cards);
        QVERIFY(test);
        // The order of these cards doesn't matter here, since the page shows only how many were
        // right out of how many were asked.
        const QList<QuestionPtr> q = test->questions().values();
        // Seven right and three missed give 7/10. Mode 1 belongs to the full column and mode 0 to
        // the lives column.
        QVERIFY(library_->addRecord(test, 1, localTime(5, 9, 15), q.mid(0, 7), q.mid(7, 3)));
        // A run with no answers is still listed, as 0/0.
        QVERIFY(library_->addRecord(test, 1, localTime(5, 21, 15), {}, {}));
        QVERIFY(library_->addRecord(test, 1, localTime(6, 0, 30), q.mid(0, 2), q.mid(5, 1)));
        QVERIFY(library_->addRecord(test, 0, localTime(5, 14, 7), q.mid(3, 1), q.mid(0, 3)));
        // Modes 2 and 7 belong to neither column, so these two runs must not appear in the lists,
        // although they are the newest.
        QVERIFY(library_->addRecord(test, 2, localTime(7, 8, 0), q.mid(0, 1), {}));
        QVERIFY(library_->addRecord(test, 7, localTime(7, 9, 0), q.mid(0, 1), {}));

        openStats();
        QTRY_VERIFY(onPage("statsColumnFull"));
        QVERIFY(!onPage("statsLoader"));
        QCOMPARE(rembrix::testing::textOf(onPage("title")), QStringLiteral("記録"));
        QCOMPARE(labelOf("statsColumnFull"), QStringLiteral("全問テスト"));
        QCOMPARE(labelOf("statsColumnLives"), QStringLiteral("３アウト"));
        // The runs were added oldest first and the list reverses them: 00:30 on the 6th comes
        // before both runs of the 5th.
        QCOMPARE(linesOf("statsColumnFull"), (QList<Line>{{"24.03.06 00:30", "2/3問"},
                                                          {"24.03.05 21:15", "0/0問"},
                                                          {"24.03.05 09:15", "7/10問"}}));
        QCOMPARE(linesOf("statsColumnLives"), (QList<Line>{{"24.03.05 14:07", "1/4問"}}));

        // Full on the left, lives on the right, side by side.
        QQuickItem* left = onPage("statsColumnFull");
        QQuickItem* right = onPage("statsColumnLives");
        QVERIFY(left->mapToScene({}).x() + left->width() < right->mapToScene({}).x());
        QCOMPARE(left->width(), right->width());

        // The push transition has to end before the back button is clicked, so the wait is on the
        // navigator's busy flag.
        QTRY_VERIFY(!app_->find(QStringLiteral("testDetailNavigator"))->property("busy").toBool());
        rembrix::testing::click(onPage("backButton"));
        QTRY_COMPARE(detailNavigator()->routeStack(), QStringList{"test_detail/home"});
    }

    void theCardsMissedMostOftenAreListedBesideTheRuns()
    {
        QList<TemporaryLibrary::Card> cards;
        for (int i = 0; i < 12; ++i)
            cards.append({QStringLiteral("問題%1").arg(i), QStringLiteral("答え%1").arg(i)});
        const TestPtr test = library_->addSelectedTest(QStringLiteral("よく間違えるテスト"), cards);
        QVERIFY(test);
        // The order matters here, unlike in the test above: index k has to be the card 問題k for the
        // counts below to match.
        const std::vector<QuestionPtr> q = test->getOrderedQuestions();
        // Run r misses cards 0 to r, so card k is missed in 12 - k runs; both modes count.
        for (int run = 0; run < 12; ++run) {
            // Takes the first run + 1 cards: run 0 misses card 0 alone, run 11 misses all twelve.
            const QList<QuestionPtr> missed(q.begin(), q.begin() + run + 1);
            // run % 2 alternates between modes 0 and 1, and the run number doubles as the minute,
            // so the twelve times differ.
            QVERIFY(library_->addRecord(test, run % 2, localTime(5, 9, run), {}, missed));
        }

        openStats();
        QTRY_VERIFY(onPage("mostMissedColumn"));
        QCOMPARE(labelOf("mostMissedColumn"), QStringLiteral("よく間違える問題"));
        QQuickItem* list = rembrix::testing::findItem(onPage("mostMissedColumn"), QStringLiteral("mostMissedList"));
        // Twelve cards were missed at least once but the list stops at ten; cards 10 and 11, with
        // two misses and one, fall off the end.
        QTRY_COMPARE(list->property("count").toInt(), 10);
        for (int i = 0; i < 10; ++i) {
            QQuickItem* line = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, line), Q_ARG(int, i));
            QVERIFY(line);
            // Searched with hidden items included, so a row outside the visible part of the list
            // is still checked. The last one, 問題9, shows 12 - 9 = 3 misses.
            QCOMPARE(rembrix::testing::textOf(rembrix::testing::findItem(line, QStringLiteral("mostMissedQuestion"), false)),
                     QStringLiteral("問題%1").arg(i));
            QCOMPARE(rembrix::testing::textOf(rembrix::testing::findItem(line, QStringLiteral("mostMissedCount"), false)),
                     QStringLiteral("%1回").arg(12 - i));
        }
        // The three columns stand side by side, equally wide.
        QQuickItem* lives = onPage("statsColumnLives");
        QQuickItem* missed = onPage("mostMissedColumn");
        QVERIFY(lives->mapToScene({}).x() + lives->width() < missed->mapToScene({}).x());
        QCOMPARE(missed->width(), lives->width());
    }

    void aTestWithoutRunsShowsTwoEmptyColumns()
    {
        QVERIFY(library_->addSelectedTest(QStringLiteral("新しいテスト"), {{"犬", "dog"}}));
        openStats();
        QTRY_VERIFY(onPage("statsColumnFull"));
        QVERIFY(onPage("statsColumnLives"));
        QCOMPARE(labelOf("statsColumnFull"), QStringLiteral("全問テスト"));
        // Having no runs counts as loaded: both columns stand there with their labels and zero
        // lines, not the loader.
        QVERIFY(linesOf("statsColumnFull").isEmpty());
        QVERIFY(linesOf("statsColumnLives").isEmpty());
    }

    void withoutASelectedTestThereIsNothingToShow()
    {
        // The home page selects the first test it lists; take that selection away again.
        processAppState().setSelectedTest(nullptr);
        openStats();
        QTRY_VERIFY(onPage("message"));
        QCOMPARE(rembrix::testing::textOf(onPage("message")), QStringLiteral("表示できるテストがありません"));
        // onPage() looks at visible items only, so this holds whether the bar is hidden or absent.
        QVERIFY(!onPage("appBar"));
        QVERIFY(!onPage("statsLoader"));
    }

    void anotherSelectionLeavesForItsHomeSubpage_data()
    {
        QTest::addColumn<bool>("sameId");
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("another test") << false << QStringList{"test_detail/home"};
        QTest::newRow("the same test again") << true << QStringList{"test_detail/home", "test_detail/stats"};
    }

    void anotherSelectionLeavesForItsHomeSubpage()
    {
        QFETCH(bool, sameId);
        QFETCH(QStringList, stack);
        const TestPtr other = library_->addSelectedTest(QStringLiteral("別のテスト"), {});
        // Added second, so this test is the selected one when the page opens.
        const TestPtr shown = library_->addSelectedTest(QStringLiteral("見ているテスト"), {});
        openStats();
        QCOMPARE(detailNavigator()->routeStack(), (QStringList{"test_detail/home", "test_detail/stats"}));

        TestPtr next = other;
        if (sameId) {
            // A new object with the same id: the page must recognise its test by id, because a
            // comparison of pointers would send it back to the home subpage.
            next = std::make_shared<Test>(shown->order(), shown->title());
            next->setId(shown->id());
        }
        processAppState().setSelectedTest(next);
        QTRY_COMPARE(detailNavigator()->routeStack(), stack);
        // When the stack should stay as it is, the QTRY above passes at once. Waiting a little and
        // comparing again catches a page that leaves late.
        QTest::qWait(50);
        QCOMPARE(detailNavigator()->routeStack(), stack);
    }

    void leavingBeforeTheRunsArriveIsHarmless()
    {
        const TestPtr test = library_->addSelectedTest(QStringLiteral("すぐ戻る"), {{"犬", "dog"}});
        detailNavigator()->push(QStringLiteral("test_detail/stats"));
        // Popped before the event loop has run, so the answer to the subpage's read can arrive
        // only after the page has been left.
        detailNavigator()->pop();
        QTRY_VERIFY(!statsPage());
        // Reads are served in order: once this one is back, the subpage's has been too.
        QVERIFY(rembrix::testing::await(DataManager::getAllRecords(test)));
        QCoreApplication::processEvents();
        QCOMPARE(detailNavigator()->routeStack(), QStringList{"test_detail/home"});
    }

    // Without a window: a read that fails keeps the loader and says nothing.
    void aFailedReadKeepsTheLoaderAndShowsNoError()
    {
        Library unavailable([] { return QString(); }, "default");
        AppState state(unavailable);
        // A test has to be selected, or the model would have nothing to read; hasTest() below
        // confirms that the failure isn't just a missing selection.
        state.setSelectedTest(std::make_shared<Test>(0, "読めない"));
        rembrix::testing::FakeAlertPresenter alerts;
        rembrix::testing::FakeNavigator navigator;
        TestStatsSubpageModel stats(state);
        stats.setAlertsProperty(&alerts);
        stats.setNavigator(&navigator);
        // Set up before start(), so a change announced during the start itself would be counted
        // too.
        QSignalSpy changed(&stats, &TestStatsSubpageModel::recordsChanged);
        stats.start();
        QVERIFY(stats.hasTest());
        // A later read of the same store settles after the subpage's own has.
        QVERIFY(!rembrix::testing::await(unavailable.getAllRecords(state.selectedTest())));
        // Delivers whatever the failed reads have queued for this thread; without it the checks
        // below could pass simply because nothing had arrived yet.
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 0);
        // Staying unloaded is what keeps the loader up. The two fakes record calls, so empty lists
        // mean no alert and no navigation.
        QVERIFY(!stats.isLoaded());
        QVERIFY(alerts.calls.empty());
        QVERIFY(navigator.calls.empty());
    }
};

QTEST_MAIN(StatsSubpageTest)
#include "test_stats_subpage.moc"
