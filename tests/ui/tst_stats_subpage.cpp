// The statistics subpage in the real window over a real store: the progress chart, the columns of
// runs, their lines, the cards missed most often, the loader, the empty and unselected cases, and
// following the selection; and its view model's chart lines without a window.
#include "../core/support/columns.h"
#include "../core/support/await.h"

#include "app_setup.h"
#include "fake_alert_presenter.h"
#include "fake_navigator.h"
#include "stack_navigator.h"
#include "support/home_fixture.h"
#include "support/ui_harness.h"
#include "test_stats_subpage_model.h"

#include <QPolygonF>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Names the statically linked QML plugin, so the linker keeps it; without this reference the
// module's types would be missing when the window loads its QML.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

namespace {

using Line = std::pair<QString, QString>; // date, count

// Built in the machine's own time zone, so that expected texts such as 24.03.05 09:15 hold
// wherever the test runs. The month is March 2024 throughout.
QDateTime localTime(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::LocalTime);
}

// Every visible item under `root` with that objectName, in tree order.
QList<QQuickItem*> allNamed(QQuickItem* root, const QString& objectName)
{
    QList<QQuickItem*> found;
    // An invisible item ends the search for its whole branch. Nothing is lost by that, as the
    // children of an invisible item are not visible either.
    if (!root || !root->isVisible())
        return found;
    // A match goes in ahead of its descendants, and the search still goes on below it.
    if (root->objectName() == objectName)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        found += allNamed(child, objectName);
    return found;
}

QStringList textsOf(const QList<QQuickItem*>& items)
{
    QStringList texts;
    for (const QQuickItem* item : items)
        texts << rembrix::testing::textOf(item);
    return texts;
}

// A test of ten cards with `right` of ten right in each run, in the given mode, a day apart.
struct ChartRun {
    // The tests expect mode 1 as the "full" line and mode 0 as the "lives" line.
    std::int64_t mode;
    // From 0 to 10, so each card right is worth ten per cent: 7 stands for a run of 70%.
    int right;
};
using ChartRuns = QList<ChartRun>;

// Run i is dated i days after 1 March 2024, so the order of the list is the order in time. Returns
// null when the test or one of its runs could not be stored, which callers have to check.
TestPtr addTestWithRuns(ScratchLibrary& library, const QString& title, const ChartRuns& runs)
{
    QList<ScratchLibrary::Card> cards;
    for (int i = 0; i < 10; ++i)
        cards.append({QString::number(i), QString::number(i)});
    const TestPtr test = library.addSelectedTest(title, cards);
    if (!test)
        return nullptr;
    // Copied into a QList for the sake of mid(), which splits the cards into right and wrong
    // below.
    const std::vector<QuestionPtr> q = test->getOrderedQuestions();
    const QList<QuestionPtr> all(q.begin(), q.end());
    for (int i = 0; i < runs.size(); ++i) {
        // addDays carries over the end of the month, so a list of forty runs simply reaches into
        // April.
        const QDateTime when = QDateTime(QDate(2024, 3, 1).addDays(i), QTime(9, 0), Qt::LocalTime);
        // The first `right` cards count as right and the others as wrong: with 5, cards 0 to 4
        // against 5 to 9. At 0 or 10 one of the two lists is empty.
        if (!library.addRecord(test, runs[i].mode, when, all.mid(0, runs[i].right), all.mid(runs[i].right)))
            return nullptr;
    }
    return test;
}

// A line without points, or with points of another type, gives an empty polygon, so a comparison
// fails instead of the test crashing.
QPolygonF pointsOf(const QVariant& line)
{
    return line.toMap().value(QStringLiteral("points")).value<QPolygonF>();
}

} // namespace

// Each window test fills the store first, then calls openStats and polls with the QTRY macros,
// because the runs are read asynchronously after the page is there. The model tests at the end use
// the same store but build their own view model through loadedStats, so they can choose the plot's
// size and check exact coordinates.
class StatsSubpageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeWindow> home_;
    // Borrowed from home_, and valid only as long as that window lives.
    ScratchLibrary* library_ = nullptr;

    // Looked up anew on each call, through the property of the view that holds it. The home page
    // has to be up, since the view is used without a check for null.
    StackNavigator* detailNavigator() const
    {
        auto* view = home_->find(QStringLiteral("testDetailNavigator"));
        return view->property("navigator").value<StackNavigator*>();
    }

    // Null until the page has been pushed and again once it has been removed; the tests wait for
    // both.
    QQuickItem* statsPage() const { return home_->find(QStringLiteral("testStatsSubpage")); }

    // Searches below the statistics page alone, so an item of the same name elsewhere in the
    // window is not mistaken for one of its own.
    QQuickItem* onPage(const QString& name, bool visibleOnly = true) const
    {
        return rembrix::testing::findItem(statsPage(), name, visibleOnly);
    }

    // Reads the lines from the list's delegates, and so tests what is on screen instead of the
    // model behind it. A ListView builds delegates only around its visible part, so this suits
    // lists short enough to fit.
    QList<Line> linesOf(const QString& column) const
    {
        QQuickItem* list = rembrix::testing::findItem(onPage(column), QStringLiteral("recordList"));
        QList<Line> lines;
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QQuickItem* line = nullptr;
            // Called by name because Qt has no public C++ class for ListView. An index without a
            // delegate leaves `line` null.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, line), Q_ARG(int, i));
            lines.append({line->property("date").toString(), line->property("count").toString()});
        }
        return lines;
    }

    QString labelOf(const QString& column) const
    {
        return rembrix::testing::textOf(rembrix::testing::findItem(onPage(column), QStringLiteral("columnLabel")));
    }

    // A statistics model over the library's selected test, its records loaded; null when they
    // are not.
    std::unique_ptr<TestStatsSubpageModel> loadedStats(QSizeF chartSize) const
    {
        auto stats = std::make_unique<TestStatsSubpageModel>();
        // The state and the plot's size are both set before start(), so the first layout already
        // has them.
        stats->setAppState(library_->state.get());
        stats->setChartSize(chartSize);
        // Listening begins before start(), so the signal cannot be missed however early it comes.
        QSignalSpy loaded(stats.get(), &TestStatsSubpageModel::recordsChanged);
        stats->start();
        // qWaitFor runs the event loop, which lets the answer of the store arrive. When the time
        // runs out the model is destroyed here and the caller gets null.
        return QTest::qWaitFor([&] { return loaded.size() == 1; }) ? std::move(stats) : nullptr;
    }

    // Returns as soon as the page exists, which can be before its runs are loaded; callers still
    // wait for the item they need. A failed check in here leaves only this helper, not the test
    // that called it.
    void openStats()
    {
        detailNavigator()->push(QStringLiteral("test_detail/stats"));
        QTRY_VERIFY(statsPage());
    }

private slots:
    void initTestCase() { prepareApplication(); }

    // Runs before every test and every data row, so each starts with a window and store of its
    // own. If a check fails here, Qt Test skips the test function.
    void init()
    {
        home_ = std::make_unique<HomeWindow>();
        QVERIFY(home_->open());
        library_ = &home_->library;
    }

    void cleanup()
    {
        // Cleared before the window goes, so it is never left pointing into a destroyed fixture.
        library_ = nullptr;
        home_.reset();
    }

    void runsAreListedByModeNewestFirst()
    {
        QList<ScratchLibrary::Card> cards;
        for (int i = 0; i < 10; ++i)
            cards.append({QString::number(i), QString::number(i)});
        const TestPtr test = library_->addSelectedTest(QStringLiteral("記録のあるテスト"), cards);
        QVERIFY(test);
        // The order of the cards does not matter here, as the lines show nothing but counts.
        const QList<QuestionPtr> q = test->questions().values();
        // Seven right and three wrong make the line "7/10問".
        QVERIFY(library_->addRecord(test, 1, localTime(5, 9, 15), q.mid(0, 7), q.mid(7, 3)));
        // A run without any cards is still listed, as "0/0問".
        QVERIFY(library_->addRecord(test, 1, localTime(5, 21, 15), {}, {}));
        // Half past midnight on the 6th comes after 21:15 on the 5th. Sorting by the time of day
        // alone would put this run last instead of first.
        QVERIFY(library_->addRecord(test, 1, localTime(6, 0, 30), q.mid(0, 2), q.mid(5, 1)));
        QVERIFY(library_->addRecord(test, 0, localTime(5, 14, 7), q.mid(3, 1), q.mid(0, 3)));
        // Modes 2 and 7 belong to neither column. These runs are the newest of all, so if they
        // were let in they would stand at the top of a list.
        QVERIFY(library_->addRecord(test, 2, localTime(7, 8, 0), q.mid(0, 1), {}));
        QVERIFY(library_->addRecord(test, 7, localTime(7, 9, 0), q.mid(0, 1), {}));

        openStats();
        QTRY_VERIFY(onPage("statsColumnFull"));
        QVERIFY(!onPage("statsLoader"));
        QCOMPARE(rembrix::testing::textOf(onPage("title")), QStringLiteral("記録"));
        QCOMPARE(labelOf("statsColumnFull"), QStringLiteral("全問テスト"));
        QCOMPARE(labelOf("statsColumnLives"), QStringLiteral("３アウト"));
        // The reverse of the order in which the runs were added.
        QCOMPARE(linesOf("statsColumnFull"),
                 (QList<Line>{{"24.03.06 00:30", "2/3問"}, {"24.03.05 21:15", "0/0問"}, {"24.03.05 09:15", "7/10問"}}));
        QCOMPARE(linesOf("statsColumnLives"), (QList<Line>{{"24.03.05 14:07", "1/4問"}}));

        // Full on the left, lives on the right, side by side.
        QQuickItem* left = onPage("statsColumnFull");
        QQuickItem* right = onPage("statsColumnLives");
        // Compared in scene coordinates, because an item's own x is relative to its parent. The
        // strict comparison also asks for a gap between the two.
        QVERIFY(left->mapToScene({}).x() + left->width() < right->mapToScene({}).x());
        QCOMPARE(left->width(), right->width());

        // The click waits until the navigator has finished with the push, so that it does not fall
        // into the transition.
        QTRY_VERIFY(!home_->find(QStringLiteral("testDetailNavigator"))->property("busy").toBool());
        rembrix::testing::click(onPage("backButton"));
        QTRY_COMPARE(detailNavigator()->routeStack(), QStringList{"test_detail/home"});
    }

    void theCardsMissedMostOftenAreListedBesideTheRuns()
    {
        QList<ScratchLibrary::Card> cards;
        // Two cards more than the list is expected to show: cards 10 and 11, missed in two runs
        // and one run, have to be left out.
        for (int i = 0; i < 12; ++i)
            cards.append({QStringLiteral("問題%1").arg(i), QStringLiteral("答え%1").arg(i)});
        const TestPtr test = library_->addSelectedTest(QStringLiteral("よく間違えるテスト"), cards);
        QVERIFY(test);
        // The ordered questions make q[k] the card "問題k", which the expected texts below rely on.
        const std::vector<QuestionPtr> q = test->getOrderedQuestions();
        // Run r misses cards 0 to r, so card k is missed in 12 - k runs; both modes count.
        for (int run = 0; run < 12; ++run) {
            // Run 0 misses card 0 alone, and run 11 misses all twelve.
            const QList<QuestionPtr> missed(q.begin(), q.begin() + run + 1);
            // The modes alternate, so a count taken from one mode only would come out at about
            // half of what is expected.
            QVERIFY(library_->addRecord(test, run % 2, localTime(5, 9, run), {}, missed));
        }

        openStats();
        QTRY_VERIFY(onPage("mostMissedColumn"));
        QCOMPARE(labelOf("mostMissedColumn"), QStringLiteral("よく間違える問題"));
        QQuickItem* list = rembrix::testing::findItem(onPage("mostMissedColumn"), QStringLiteral("mostMissedList"));
        QTRY_COMPARE(list->property("count").toInt(), 10);
        for (int i = 0; i < 10; ++i) {
            QQuickItem* line = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, line), Q_ARG(int, i));
            QVERIFY(line);
            QCOMPARE(
                rembrix::testing::textOf(rembrix::testing::findItem(line, QStringLiteral("mostMissedQuestion"), false)),
                QStringLiteral("問題%1").arg(i));
            // The first line reads "12回" and the tenth "3回", in falling order without ties.
            QCOMPARE(
                rembrix::testing::textOf(rembrix::testing::findItem(line, QStringLiteral("mostMissedCount"), false)),
                QStringLiteral("%1回").arg(12 - i));
        }
        // The three columns stand side by side, equally wide.
        QQuickItem* lives = onPage("statsColumnLives");
        QQuickItem* missed = onPage("mostMissedColumn");
        QVERIFY(lives->mapToScene({}).x() + lives->width() < missed->mapToScene({}).x());
        QCOMPARE(missed->width(), lives->width());
    }

    // `modes`, `labels` and `means` are parallel lists in the order of drawing, with full ahead of
    // lives.
    void theChartDrawsOneLinePerModeWithItsMean_data()
    {
        addColumns<ChartRuns, QStringList, QStringList, QStringList>("runs", "modes", "labels", "means");
        // The mean of 50% and 80%.
        QTest::newRow("full runs only") << ChartRuns{{1, 5}, {1, 8}} << QStringList{"full"} << QStringList{"全問テスト"}
                                        << QStringList{"直近2回の平均 65%"};
        ChartRuns both;
        // Runs 0, 4 and 8 are lives runs with 3 right. The other nine have 7, 8 or 9 right, each
        // three times, which adds up to 72 of 90 cards.
        for (int i = 0; i < 12; ++i)
            both.append({i % 4 == 0 ? 0 : 1, i % 4 == 0 ? 3 : i % 3 + 7});
        // Full: nine runs between 70% and 90%, 80% on average; lives: 30% three times.
        QTest::newRow("both modes") << both << QStringList{"full", "lives"} << QStringList{"全問テスト", "３アウト"}
                                    << QStringList{"直近9回の平均 80%", "直近3回の平均 30%"};
        ChartRuns eleven;
        // The oldest run has nothing right and the ten after it everything. Counting all eleven
        // would give about 91%, so 100% shows that the mean stops at ten runs.
        for (int i = 0; i < 11; ++i)
            eleven.append({0, i == 0 ? 0 : 10});
        QTest::newRow("lives runs, the oldest of eleven not counted")
            << eleven << QStringList{"lives"} << QStringList{"３アウト"} << QStringList{"直近10回の平均 100%"};
    }

    void theChartDrawsOneLinePerModeWithItsMean()
    {
        QFETCH(ChartRuns, runs);
        QFETCH(QStringList, modes);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, means);
        QVERIFY(addTestWithRuns(*library_, QStringLiteral("グラフのテスト"), runs));
        openStats();
        QTRY_VERIFY(onPage("progressChart"));
        QQuickItem* chart = onPage("progressChart");
        QStringList drawn;
        for (QQuickItem* line : allNamed(chart, QStringLiteral("progressLine"))) {
            drawn << line->property("mode").toString();
            // Drawn across the plot, not left at a size of nothing.
            QVERIFY(line->width() > 100);
            QVERIFY(line->height() > 50);
        }
        // Comparing the whole list also catches a line too many, such as an empty one for a mode
        // without runs.
        QCOMPARE(drawn, modes);
        QCOMPARE(textsOf(allNamed(chart, QStringLiteral("progressLegendLabel"))), labels);
        QCOMPARE(textsOf(allNamed(chart, QStringLiteral("progressMean"))), means);
        // The same in every row, as the first run is always on 1 March. In the row of eleven runs,
        // the one left out of the mean still sets this date.
        QCOMPARE(rembrix::testing::textOf(rembrix::testing::findItem(chart, QStringLiteral("progressFirstDate"))),
                 QStringLiteral("24.03.01"));

        // Above the columns, which still fit in the window beneath it.
        QQuickItem* column = onPage("statsColumnFull");
        QVERIFY(chart->mapToScene({0, chart->height()}).y() < column->mapToScene({}).y());
        QVERIFY(column->mapToScene({0, column->height()}).y() <= home_->app->window()->height());
        QVERIFY(column->height() > 200);
    }

    void aTestWithoutRunsShowsTwoEmptyColumns()
    {
        QVERIFY(library_->addSelectedTest(QStringLiteral("新しいテスト"), {{"犬", "dog"}}));
        openStats();
        // Waiting for a column first gives the checks for absence below their meaning: before the
        // runs are loaded a chart would be missing anyway.
        QTRY_VERIFY(onPage("statsColumnFull"));
        QVERIFY(onPage("statsColumnLives"));
        // Without runs there is nothing to chart.
        QVERIFY(!onPage("progressChart"));
        QVERIFY(!onPage("progressLine"));
        QCOMPARE(labelOf("statsColumnFull"), QStringLiteral("全問テスト"));
        QVERIFY(linesOf("statsColumnFull").isEmpty());
        QVERIFY(linesOf("statsColumnLives").isEmpty());
    }

    void withoutASelectedTestThereIsNothingToShow()
    {
        // The home page selects the first test it lists; take that selection away again.
        library_->state->setSelectedTest(nullptr);
        openStats();
        QTRY_VERIFY(onPage("message"));
        QCOMPARE(rembrix::testing::textOf(onPage("message")), QStringLiteral("表示できるテストがありません"));
        QVERIFY(!onPage("appBar"));
        QVERIFY(!onPage("statsLoader"));
    }

    // `stack` is what has to be left on the detail navigator after the selection changes under an
    // open statistics page.
    void anotherSelectionLeavesForItsHomeSubpage_data()
    {
        addColumns<bool, QStringList>("sameId", "stack");
        QTest::newRow("another test") << false << QStringList{"test_detail/home"};
        QTest::newRow("the same test again") << true << QStringList{"test_detail/home", "test_detail/stats"};
    }

    void anotherSelectionLeavesForItsHomeSubpage()
    {
        QFETCH(bool, sameId);
        QFETCH(QStringList, stack);
        // Both tests are added before the page opens. The one added last is the selection, so it
        // is the one the page shows.
        const TestPtr other = library_->addSelectedTest(QStringLiteral("別のテスト"), {});
        const TestPtr shown = library_->addSelectedTest(QStringLiteral("見ているテスト"), {});
        openStats();
        QCOMPARE(detailNavigator()->routeStack(), (QStringList{"test_detail/home", "test_detail/stats"}));

        TestPtr next = other;
        if (sameId) {
            // A separate object with the same id. The page has to tell tests apart by id;
            // comparing pointers would make it leave.
            next = std::make_shared<Test>(shown->order(), shown->title());
            next->setId(shown->id());
        }
        library_->state->setSelectedTest(next);
        QTRY_COMPARE(detailNavigator()->routeStack(), stack);
        // For the same id the stack is right from the start and the wait above passes at once, so
        // this pause gives a late reset the time to show itself.
        QTest::qWait(50);
        QCOMPARE(detailNavigator()->routeStack(), stack);
    }

    void leavingBeforeTheRunsArriveIsHarmless()
    {
        const TestPtr test = library_->addSelectedTest(QStringLiteral("すぐ戻る"), {{"犬", "dog"}});
        detailNavigator()->push(QStringLiteral("test_detail/stats"));
        // Popped without a return to the event loop in between, so the page goes while its read is
        // still under way.
        detailNavigator()->pop();
        QTRY_VERIFY(!statsPage());
        // Reads are served in order: once this one is back, the subpage's has been too.
        QVERIFY(rembrix::testing::await(library_->library->getAllRecords(test)));
        // Delivers whatever the finished read has left queued for the page that is gone.
        QCoreApplication::processEvents();
        QCOMPARE(detailNavigator()->routeStack(), QStringList{"test_detail/home"});
    }

    // Without a window: the view model lays each mode's line out in the plot it is given, x by the
    // run's place in time order over both modes, y from 100% at the top.
    void theModelLaysTheLinesOutInThePlot()
    {
        // In time order: full 50%, lives 30%, full 80%.
        const TestPtr test = addTestWithRuns(*library_, QStringLiteral("配置"), ChartRuns{{1, 5}, {0, 3}, {1, 8}});
        QVERIFY(test);
        const auto stats = loadedStats({200, 100});
        QVERIFY(stats);
        QVERIFY(stats->hasProgress());
        QCOMPARE(stats->firstRunDate(), QStringLiteral("24.03.01"));
        QCOMPARE(stats->lastRunDate(), QStringLiteral("24.03.03"));
        QVariantList lines = stats->progressLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].toMap().value("mode").toString(), QStringLiteral("full"));
        // Three runs over a width of 200 lie at x 0, 100 and 200. Full has the first and the
        // third; in a height of 100, 50% is y 50 and 80% is y 20.
        QCOMPARE(pointsOf(lines[0]), (QPolygonF{{0, 50}, {200, 20}}));
        QCOMPARE(lines[0].toMap().value("meanText").toString(), QStringLiteral("直近2回の平均 65%"));
        // A mean of 65% lies 35 below the top.
        QCOMPARE(lines[0].toMap().value("meanY").toDouble(), 35.0);
        QCOMPARE(lines[0].toMap().value("meanFromX").toDouble(), 0.0);
        QCOMPARE(lines[0].toMap().value("meanToX").toDouble(), 200.0);
        QCOMPARE(lines[1].toMap().value("mode").toString(), QStringLiteral("lives"));
        QCOMPARE(lines[1].toMap().value("label").toString(), QStringLiteral("３アウト"));
        // A single run makes a line of one point, in the middle place between the two full runs.
        QCOMPARE(pointsOf(lines[1]), (QPolygonF{{100, 70}}));
        QCOMPARE(lines[1].toMap().value("lastX").toDouble(), 100.0);

        // A new size lays the same runs out again.
        QSignalSpy relaid(stats.get(), &TestStatsSubpageModel::progressLinesChanged);
        stats->setChartSize({400, 50});
        // Checked without waiting: the new layout has to be ready when setChartSize returns.
        QCOMPARE(relaid.size(), 1);
        lines = stats->progressLines();
        // In a height of 50, 50% is y 25 and 80% is y 10.
        QCOMPARE(pointsOf(lines[0]), (QPolygonF{{0, 25}, {400, 10}}));
        stats->setChartSize({400, 50});
        // Setting the same size again must not announce a change.
        QCOMPARE(relaid.size(), 1);
    }

    // A plot a few pixels wide gets no more points than it has pixels, and runs without cards
    // are listed but not charted.
    void theModelKeepsThePointsWithinThePlotsWidth()
    {
        ChartRuns runs;
        // The number right goes from 0 to 10 and starts over, so there are peaks and falls to thin
        // out.
        for (int i = 0; i < 40; ++i)
            runs.append({1, i % 11});
        const TestPtr test = addTestWithRuns(*library_, QStringLiteral("狭いグラフ"), runs);
        QVERIFY(test);
        // An hour before the first charted run. If it were charted, it would add a lives line and
        // push the others away from x 0.
        QVERIFY(library_->addRecord(test, 0, localTime(1, 8, 0), {}, {}));
        const auto stats = loadedStats({8, 100});
        QVERIFY(stats);
        QCOMPARE(stats->livesLines().size(), 1);
        const QVariantList lines = stats->progressLines();
        QCOMPARE(lines.size(), 1);
        const QPolygonF points = pointsOf(lines[0]);
        // Two points of slack over the eight pixels, against forty runs.
        QVERIFY2(points.size() <= 8 + 2, qPrintable(QString::number(points.size())));
        QCOMPARE(points.first(), QPointF(0, 100));
        // Run 39 has 39 % 11 = 6 right, so 60% at y 40. Thinning out must keep both ends of the
        // line.
        QCOMPARE(points.last(), QPointF(8, 100 - (39 % 11) * 10));
        // Runs 30 to 39 have 8, 9, 10, 0, 1, 2, 3, 4, 5 and 6 right, 48 of 100 cards. The mean is
        // thus taken from the runs and not from the thinned points.
        QCOMPARE(lines[0].toMap().value("meanText").toString(), QStringLiteral("直近10回の平均 48%"));
    }

    void withoutRunsTheModelHasNoChart()
    {
        QVERIFY(library_->addSelectedTest(QStringLiteral("記録なし"), {{"犬", "dog"}}));
        // The change is announced for an empty list of runs too; otherwise this would come back
        // null.
        const auto stats = loadedStats({200, 100});
        QVERIFY(stats);
        QVERIFY(!stats->hasProgress());
        QVERIFY(stats->progressLines().isEmpty());
        QVERIFY(stats->firstRunDate().isEmpty());
    }

    // Without a window: a read that fails keeps the loader and says nothing.
    void aFailedReadKeepsTheLoaderAndShowsNoError()
    {
        // The check on getAllRecords below confirms that reading from this store fails, so the
        // test cannot pass over one that works.
        Library unavailable([] { return QString(); }, "default");
        AppState state(unavailable);
        state.setSelectedTest(std::make_shared<Test>(0, "読めない"));
        rembrix::testing::FakeAlertPresenter alerts;
        rembrix::testing::FakeNavigator navigator;
        // Declared after the state and the fakes, and therefore destroyed before them, as it has
        // been given pointers to all three.
        TestStatsSubpageModel stats;
        stats.setAppState(&state);
        stats.setAlertsProperty(&alerts);
        stats.setNavigator(&navigator);
        QSignalSpy changed(&stats, &TestStatsSubpageModel::recordsChanged);
        stats.start();
        // The test is known at once, without waiting for the read.
        QVERIFY(stats.hasTest());
        // A later read of the same store settles after the subpage's own has.
        QVERIFY(!rembrix::testing::await(unavailable.getAllRecords(state.selectedTest())));
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 0);
        QVERIFY(!stats.isLoaded());
        QVERIFY(alerts.calls.empty());
        QVERIFY(navigator.calls.empty());
    }
};

QTEST_MAIN(StatsSubpageTest)
#include "tst_stats_subpage.moc"
