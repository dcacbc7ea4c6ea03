// The home page in a real window over a library of its own: loading, the list of tests, adding,
// reordering and choosing tests.
#include "app_setup.h"
#include "../core/support/columns.h"
#include "support/home_window_test.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Stands outside any namespace because the macro declares a plugin symbol that has to resolve
// globally. In a static build that reference is what makes the linker keep the QML module's types.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Joins title and stored order into one string per test, such as "歴史:1", so that a single list
// comparison checks the sequence, the titles and the order numbers together. The pointers are
// dereferenced unchecked, so the list must hold no null.
QStringList titlesOf(const QList<TestPtr>& tests)
{
    QStringList titles;
    for (const TestPtr& test : tests)
        titles << QStringLiteral("%1:%2").arg(test->title()).arg(test->order());
    return titles;
}

// The position in this list is the order the tests expect in the store, 0 to 2. The first two have
// exactly one card each, which the card counts further down rely on, and the third has none.
const QList<SeedTest> kThreeTests = {
    {u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}},
    {u"歴史"_qs, {{u"鎌倉幕府"_qs, u"1185"_qs}}},
    {u"化学"_qs},
};

} // namespace

// Each slot starts its own window and library, mostly through openWith, so no slot depends on what
// another left behind. The helpers read what the page displays, while home->storedTests and
// home->library.state give the stored and selected side to compare it with.
class TestHomePage : public HomeWindowTest {
    Q_OBJECT

    QStringList shownTitles() const
    {
        // The model supplies just the number of rows; the text comes from the row items, so the
        // result is what the page draws. Without a model the loop does not run and the list is
        // empty, the same result as for an empty library.
        QStringList titles;
        auto* model = home->pageModel(QStringLiteral("testListingModel"));
        auto* rows = qobject_cast<QAbstractItemModel*>(model);
        for (int i = 0; rows && i < rows->rowCount(); ++i)
            titles << textOf(findItem(home->row(QStringLiteral("testList"), i), QStringLiteral("listingTitle")));
        return titles;
    }

    int highlightedRow() const
    {
        auto* rows = qobject_cast<QAbstractItemModel*>(home->pageModel(QStringLiteral("testListingModel")));
        // The answer is -1 when no row is highlighted and -2 when more than one is, so either case
        // fails a comparison with a real index. The loop goes on after the first hit for that
        // reason: with rows 0 and 2 highlighted it notes 0, then returns -2 at row 2.
        int highlighted = -1;
        for (int i = 0; rows && i < rows->rowCount(); ++i) {
            QQuickItem* listing = findItem(home->row(QStringLiteral("testList"), i), QStringLiteral("testListing"));
            if (listing && listing->property("isSelected").toBool()) {
                if (highlighted >= 0)
                    return -2; // two highlighted rows
                highlighted = i;
            }
        }
        return highlighted;
    }

    QString subpageTitle() const
    {
        // The search for the title starts at the subpage, so a title elsewhere in the window is
        // not picked up. Callers poll this value, since the detail pane may catch up with the
        // selection a little later.
        QQuickItem* page = home->find(QStringLiteral("testHomeSubpage"));
        return textOf(findItem(page, QStringLiteral("title")));
    }

    void dragRow(int from, int to)
    {
        QQuickItem* source = home->row(QStringLiteral("testList"), from);
        QQuickItem* target = home->row(QStringLiteral("testList"), to);
        QQuickItem* handle = findItem(source, QStringLiteral("dragHandle"));
        // A failure here leaves just this helper. The calling test is marked as failed but runs on
        // to its next line.
        QVERIFY(handle && target);
        QWindow* window = home->app->window();
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        // The drop point lies 0.3 of the row's height beyond this middle. With a middle at 200 and
        // a height of 40, a row coming from above is released at 212 and one from below at 188.
        const QPointF targetMiddle = target->mapToScene(QPointF(0, target->height() / 2));
        // Past the middle of the target row, on the far side from where the row came.
        const int endY = int(targetMiddle.y() + (to > from ? 0.3 : -0.3) * target->height());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        // Many small moves are sent because a drag starts once the pointer has passed a threshold
        // and then follows it. Multiplying before dividing makes the last step land exactly on
        // endY: from 100 to 212 the first step is at 111 and the tenth at 212.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, QPoint(start.x(), start.y() + (endY - start.y()) * step / 10), 10);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), endY), 10);
    }

private slots:
    void showsEveryTestAndSelectsTheFirst()
    {
        QVERIFY(openWith(kThreeTests));
        // The tester checks the model at once and again whenever it signals a change, reporting
        // breaches as failures of the running test. The window is its parent and deletes it.
        new QAbstractItemModelTester(qobject_cast<QAbstractItemModel*>(home->pageModel("testListingModel")),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, home->app.get()->window());
        QCOMPARE(shownTitles(), (QStringList{u"英単語"_qs, u"歴史"_qs, u"化学"_qs}));
        QCOMPARE(highlightedRow(), 0);
        QCOMPARE(home->library.state->selectedTest()->title(), u"英単語"_qs);
        QTRY_COMPARE(subpageTitle(), u"英単語"_qs);
        QCOMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
        // The row's title sits in the accent colour on the pale rows, pale on the highlighted one.
        QQuickItem* second = findItem(home->row("testList", 1), "listingTitle");
        QCOMPARE(second->property("color").value<QColor>(), QColor("#EF626C"));
        QCOMPARE(findItem(home->row("testList", 0), "listingTitle")->property("color").value<QColor>(),
                 QColor("#FFFAFB"));
    }

    void anEmptyLibraryShowsBothPanesAndNoSelection()
    {
        QVERIFY(openWith({}));
        QCOMPARE(shownTitles(), QStringList{});
        QVERIFY(home->find("addTestButton"));
        QVERIFY(home->find("editTestsButton"));
        // With nothing to select, the selected test is null, so code that reads it has to check
        // first.
        QVERIFY(!home->library.state->selectedTest());
        QTRY_VERIFY(home->find("testHomeSubpage"));
        QCOMPARE(textOf(findItem(home->find("testHomeSubpage"), "message")), u"表示できるテストがありません"_qs);
    }

    void aFailedLoadShowsTheErrorPageAndOneDialog()
    {
        // The window is built by hand instead of through openWith, because the store has to be
        // spoiled after the library is set up and before the page loads.
        home = std::make_unique<HomeWindow>();
        // State and library are both let go before their file is overwritten, and reopen builds on
        // the spoiled file afterwards.
        home->library.state.reset();
        home->library.library.reset();
        // WriteOnly truncates, so nothing of the earlier store remains under the filler. The close
        // below flushes the bytes to disk before reopen reads them.
        QFile notAStore(home->library.filePath("default.rembrix"));
        QVERIFY(notAStore.open(QIODevice::WriteOnly) && notAStore.write(QByteArray(4096, 'x')) == 4096);
        notAStore.close();
        home->library.reopen();
        QVERIFY(home->open());

        QVERIFY(home->waitFor("homeErrorPage"));
        QCOMPARE(textOf(findItem(home->find("homeErrorPage"), "message")), u"エラーが発生しました"_qs);
        QVERIFY(home->waitFor("dialogMessage"));
        QCOMPARE(textOf(home->find("dialogMessage")), u"データ取得に失敗しました。"_qs);
        QObject* model = home->pageModel("homePageModel");
        QVERIFY(model->property("isShowingError").toBool());
        QVERIFY(home->clickItem("acknowledgeButton"));
        QVERIFY(home->waitGone("dialogMessage"));
        // The flag follows the dialog, not the failed load: acknowledging clears it, while the
        // error page stays and the listing does not appear.
        QTRY_VERIFY(!model->property("isShowingError").toBool());
        QVERIFY(home->find("homeErrorPage"));
        QVERIFY(!home->find("listingPanel"));
    }

    void addingATestPutsItLastUnselectedAndStoresIt()
    {
        QVERIFY(openWith(kThreeTests));
        QVERIFY(home->clickItem("addTestButton"));
        QQuickItem* field = home->waitFor("titleField");
        QVERIFY(field);
        QCOMPARE(textOf(home->find("dialogTitle")), u"新テスト作成"_qs);
        // The keys go to whatever item has the focus, so typing has to wait until the field holds
        // it.
        QTRY_VERIFY(field->hasActiveFocus());
        // The surrounding spaces are deliberate: the title is expected on the page and in the
        // store exactly as typed, untrimmed.
        home->typeIntoFocus(u"  数学  "_qs);
        home->pressKey(Qt::Key_Return);
        QVERIFY(home->waitGone("titleField"));

        QTRY_COMPARE(shownTitles().size(), 4);
        QCOMPARE(shownTitles().last(), u"  数学  "_qs);
        QCOMPARE(highlightedRow(), 0);
        // The new test takes the next free order, 3 after 0 to 2, and the others keep theirs.
        QCOMPARE(titlesOf(home->storedTests()),
                 (QStringList{u"英単語:0"_qs, u"歴史:1"_qs, u"化学:2"_qs, u"  数学  :3"_qs}));
    }

    void reorderingByHandlesIsSavedWithTheHighlightFollowing()
    {
        QVERIFY(openWith(kThreeTests));
        // The same button enters edit mode here and, clicked again below, saves and leaves it. The
        // drag handles exist just in between, and the add button is gone for that time.
        QVERIFY(home->clickItem("editTestsButton"));
        QTRY_VERIFY(home->find("dragHandle"));
        QVERIFY(!home->find("addTestButton"));
        // In edit mode a tap chooses nothing.
        QVERIFY(home->clickIn(home->row("testList", 1), "testListing"));
        QCOMPARE(home->library.state->selectedTest()->title(), u"英単語"_qs);

        // Row 0 goes to the end and the other two move up by one. The selected test was the one
        // dragged, so its highlight has to arrive at index 2 with it.
        dragRow(0, 2);
        QTRY_COMPARE(shownTitles(), (QStringList{u"歴史"_qs, u"化学"_qs, u"英単語"_qs}));
        QCOMPARE(highlightedRow(), 2);
        // Nothing is written before the save.
        QCOMPARE(titlesOf(home->storedTests()), (QStringList{u"英単語:0"_qs, u"歴史:1"_qs, u"化学:2"_qs}));

        QVERIFY(home->clickItem("editTestsButton"));
        QTRY_VERIFY(!home->find("dragHandle"));
        // Saving renumbers the tests from 0 in their new sequence, so 歴史 goes from 1 to 0 and 英単語
        // from 0 to 2.
        QTRY_COMPARE(titlesOf(home->storedTests()), (QStringList{u"歴史:0"_qs, u"化学:1"_qs, u"英単語:2"_qs}));
        QCOMPARE(shownTitles(), (QStringList{u"歴史"_qs, u"化学"_qs, u"英単語"_qs}));
        QCOMPARE(highlightedRow(), 2);
        QVERIFY(home->find("addTestButton"));
    }

    void aDragWhoseGestureIsTakenAwayMovesNothing()
    {
        QVERIFY(openWith(kThreeTests));
        QVERIFY(home->clickItem("editTestsButton"));
        QTRY_VERIFY(home->find("dragHandle"));
        QQuickItem* handle = findItem(home->row("testList", 0), "dragHandle");
        QQuickItem* target = home->row("testList", 2);
        QVERIFY(handle && target);
        auto* window = home->app->window();
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        // At 0.8 of the row's height this is the same spot dragRow uses, the middle plus 0.3. A
        // normal release here would move the row, so an unchanged list is due to the lost grab.
        const int endY = int(target->mapToScene(QPointF(0, target->height() * 0.8)).y());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, QPoint(start.x(), start.y() + (endY - start.y()) * step / 10), 10);
        // A dialog opening or the window losing focus takes the grab away.
        QQuickItem* grabber = window->mouseGrabberItem();
        // Without a grabber no drag would be under way, and the check at the end would pass
        // without proving anything.
        QVERIFY(grabber);
        grabber->ungrabMouse();
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), endY), 10);
        // Nothing is to happen: a moment for a wrong move to show.
        QTest::qWait(100);
        QCOMPARE(shownTitles(), (QStringList{u"英単語"_qs, u"歴史"_qs, u"化学"_qs}));
    }

    void aRowHeldAtTheEdgeScrollsTheListAlong()
    {
        // The list has to be taller than the window; if all rows fitted, it would be at its end
        // from the start and nothing would scroll.
        QList<SeedTest> many;
        for (int i = 0; i < 60; ++i)
            many.append({QStringLiteral("テスト %1").arg(i)});
        QVERIFY(openWith(many));
        QVERIFY(home->clickItem("editTestsButton"));
        QTRY_VERIFY(home->find("dragHandle"));
        auto* list = home->find("testList");
        QVERIFY(list);
        QQuickItem* handle = findItem(home->row("testList", 0), "dragHandle");
        QVERIFY(handle);
        auto* window = home->app->window();
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        // Five pixels above the list's lower edge, in scene coordinates like the handle's
        // position, so the pointer stays inside the list.
        const int nearBottom = int(list->mapToScene(QPointF(0, list->height() - 5)).y());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, QPoint(start.x(), start.y() + (nearBottom - start.y()) * step / 10), 10);
        // Held still near the bottom edge, the list scrolls under the row.
        QTRY_VERIFY_WITH_TIMEOUT(list->property("atYEnd").toBool(), 20000);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), nearBottom), 10);
        // The exact landing row depends on how the rows lie under the pointer at release, so
        // anything from index 55 up is accepted. A missing title gives -1 and fails as well.
        QTRY_VERIFY2(shownTitles().indexOf(u"テスト 0"_qs) >= 55, qPrintable(shownTitles().join(",")));
        QCOMPARE(shownTitles().size(), 60);
    }

    void choosingAnotherTestFollowsTheSelection()
    {
        QVERIFY(openWith(kThreeTests));
        QVERIFY(home->clickIn(home->row("testList", 1), "testListing"));
        QTRY_COMPARE(subpageTitle(), u"歴史"_qs);
        QCOMPARE(highlightedRow(), 1);
        // Still a single route: choosing another test does not stack a second page on the first.
        QCOMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
    }

    void choosingAnotherTestWithUnsavedCardsAsksFirst_data()
    {
        // The slot of the same name runs once per row below. Both columns are QString, the type
        // QFETCH asks for; a plain literal streamed into a row is stored as one.
        addColumns<QString, QString>("button", "shownAfter");
        QTest::newRow("キャンセル keeps the edits") << "cancelButton" << u"英単語"_qs;
        QTest::newRow("続く drops them") << "confirmButton" << u"歴史"_qs;
    }

    void choosingAnotherTestWithUnsavedCardsAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(QString, shownAfter);
        QVERIFY(openWith(kThreeTests));
        QVERIFY(home->clickItem("editQuestionsButton"));
        QVERIFY(home->clickItem("addQuestionButton"));
        // One seeded card plus the one just added makes 2. Waiting for it ensures there is an
        // unsaved edit before the other test is clicked.
        QTRY_COMPARE(qobject_cast<QAbstractItemModel*>(
                         home->pageModel("testHomeSubpageModel")->property("questions").value<QObject*>())
                         ->rowCount(),
                     2);

        QVERIFY(home->clickIn(home->row("testList", 1), "testListing"));
        QVERIFY(home->waitFor("confirmButton"));
        QCOMPARE(textOf(home->find("dialogTitle")), u"未保存の編集があります"_qs);
        QCOMPARE(textOf(home->find("description")), u"編集を保存せずに続きますか？"_qs);
        QVERIFY(home->clickItem(button));
        QVERIFY(home->waitGone("confirmButton"));

        QTRY_COMPARE(subpageTitle(), shownAfter);
        QCOMPARE(home->library.state->selectedTest()->title(), shownAfter);
        const bool kept = button == "cancelButton";
        QCOMPARE(home->library.state->isEditing(AppState::EditingType::test), kept);
        // The model is fetched again rather than kept from before the switch, since the subpage
        // may have a different one by now.
        auto* cards = qobject_cast<QAbstractItemModel*>(
            home->pageModel("testHomeSubpageModel")->property("questions").value<QObject*>());
        // After cancelling, 英単語 still has its seeded card and the unsaved one, so 2. After
        // confirming, 歴史 is shown with its single seeded card, so 1.
        QTRY_COMPARE(cards->rowCount(), kept ? 2 : 1);
        QCOMPARE(highlightedRow(), kept ? 0 : 1);
    }

    void thePanesMeetAndTitlesKeepTheirInnerMargin()
    {
        QVERIFY(openWith({{u"英単語"_qs}}));
        QQuickItem* row = home->row("testList", 0);
        QQuickItem* title = findItem(row, "listingTitle");
        QVERIFY(title);
        // 5 inside the 2-pixel border.
        QCOMPARE(title->x(), 7.0);
        QCOMPARE(title->y(), 7.0);
        // The right margin matches the left one: in a parent 300 wide the title starts at 7 and
        // has to be 286 wide, ending at 293.
        QCOMPARE(title->x() + title->width(), findItem(row, "listingTitle")->parentItem()->width() - 7);
        QQuickItem* listing = home->find("listingPanel");
        QQuickItem* detail = home->find("testDetailNavigator");
        QVERIFY(listing && detail);
        // The panes may have different parents, so their edges are compared in scene coordinates.
        // Equal values mean neither a gap nor an overlap.
        const QPointF listingRight = listing->mapToScene(QPointF(listing->width(), 0));
        QCOMPARE(detail->mapToScene(QPointF(0, 0)).x(), listingRight.x());
        QCOMPARE(listing->mapToScene(QPointF(0, 0)), QPointF(20, 20));
    }

    void longTitlesStopAfterThreeLines()
    {
        const QString longTitle = QStringLiteral(u"とても長いテストの名前 ").repeated(20);
        QVERIFY(openWith({{longTitle}, {u"短い"_qs}}));
        QQuickItem* title = findItem(home->row("testList", 0), "listingTitle");
        // Being truncated proves the text needed more room than it got. The line count of 3 below
        // is therefore the limit at work and not the title's natural length.
        QVERIFY(title->property("truncated").toBool());
        QCOMPARE(title->property("lineCount").toInt(), 3);
        QCOMPARE(title->property("maximumLineCount").toInt(), 3);
    }

    void aThousandTestsBuildRowsOnlyAsTheyShow()
    {
        QList<SeedTest> many;
        for (int i = 0; i < 1000; ++i)
            many.append({QStringLiteral("テスト %1").arg(i)});
        QVERIFY(openWith(many));
        QQuickItem* list = home->find("testList");
        int made = 0;
        // A ListView keeps its row items under contentItem along with other children, so rows are
        // recognised by their name prefix.
        for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems())
            made += child->objectName().startsWith("testRow") ? 1 : 0;
        // Counted before the last row is asked for, as reaching it can build further rows. The
        // bound is loose on purpose, since the number built depends on the window's height.
        QVERIFY2(made < 100, qPrintable(QString::number(made)));
        QQuickItem* last = home->row("testList", 999);
        QVERIFY(last);
        QCOMPARE(textOf(findItem(last, "listingTitle")), u"テスト 999"_qs);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; it
// supplies the meta-object through which the test slots are found and run.
QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
