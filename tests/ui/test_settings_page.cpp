// The settings page of the selected test in a real window over a library of its own.
#include "app_setup.h"
#include "support/home_fixture.h"

#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// References the statically linked QML plugin; without this the linker could leave it out, and the
// window's QML types would not be found at run time.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

// Tests start from a window over seeded tests, mostly through openSettings(), and act by clicking
// items found by object name. Results are then checked in up to three places: the page, the state
// in memory and the stored tests. The last may lag behind the click, so it is mostly polled with
// QTRY.
class TestSettingsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeWindow> home;
    QTemporaryDir processHome;

    // selected is a row in the test list. Row 0 needs no click, since the window opens with the
    // first test selected. A false result means that a page or button was missing; home stays set
    // either way, and cleanup() releases it.
    bool openSettings(const QList<SeedTest>& tests, int selected = 0)
    {
        home = std::make_unique<HomeWindow>(tests);
        if (!home->open() || !home->waitFor(QStringLiteral("testHomeSubpage")))
            return false;
        if (selected > 0) {
            home->clickIn(home->row(QStringLiteral("testList"), selected), QStringLiteral("testListing"));
            // Leaves time for the detail pane to change to the clicked test before the settings
            // button is pressed.
            QTest::qWait(600);
        }
        if (!home->clickItem(QStringLiteral("settingsButton")))
            return false;
        QTest::qWait(600); // the page slides in
        return home->find(QStringLiteral("testSettingsSubpage")) != nullptr;
    }

    // Reads the stored tests rather than the state and adds each order to its title, as in 歴史:1,
    // so a wrong renumbering fails the comparison just like a wrong title.
    QStringList storedTitles() const
    {
        QStringList titles;
        for (const TestPtr& test : home->storedTests())
            titles << QStringLiteral("%1:%2").arg(test->title()).arg(test->order());
        return titles;
    }

private slots:
    void initTestCase()
    {
        // The environment has to be in place before prepareApplication(), so that startup finds
        // its configuration under the temporary home.
        qputenv("HOME", processHome.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        prepareApplication();
    }

    void cleanup() { home.reset(); }

    void renamingShowsEverywhereAndIsStored()
    {
        QVERIFY(openSettings({{u"英単語"_qs}, {u"歴史"_qs}}));
        QCOMPARE(textOf(findItem(home->find("testSettingsSubpage"), "title")), u"設定"_qs);
        QVERIFY(home->clickItem("renameButton"));
        QQuickItem* field = home->waitFor("titleField");
        QVERIFY(field);
        QCOMPARE(textOf(home->find("dialogTitle")), u"テスト改名"_qs);
        QCOMPARE(textOf(field), u"英単語"_qs);
        // The blanks at both ends are deliberate input: the list, the store and the home page are
        // all expected to show the title untrimmed.
        field->setProperty("text", u" 英単語 第二章 "_qs);
        QVERIFY(home->clickItem("submitButton"));
        QVERIFY(home->waitGone("titleField"));

        QTRY_COMPARE(textOf(findItem(home->row("testList", 0), "listingTitle")), u" 英単語 第二章 "_qs);
        // Renaming must leave the order alone: the renamed test stays at 0 and its neighbour at 1.
        QTRY_COMPARE(storedTitles(), (QStringList{u" 英単語 第二章 :0"_qs, u"歴史:1"_qs}));
        QVERIFY(home->clickItem("backButton"));
        QTRY_COMPARE(textOf(findItem(home->find("testHomeSubpage"), "title")), u" 英単語 第二章 "_qs);
    }

    void switchesAreWrittenAtOnce_data()
    {
        QTest::addColumn<QString>("switchName");
        // Both flags are expected values for after the first click, so a switch wired to the other
        // setting, or to both, fails its row.
        QTest::addColumn<bool>("allowError");
        QTest::addColumn<bool>("flipTerms");
        QTest::newRow("10%の誤差を許容する") << "allowErrorSwitch" << true << false;
        QTest::newRow("問題と解答を逆にする") << "flipTermsSwitch" << false << true;
    }

    void switchesAreWrittenAtOnce()
    {
        QFETCH(QString, switchName);
        QFETCH(bool, allowError);
        QFETCH(bool, flipTerms);
        QVERIFY(openSettings({{u"英単語"_qs}}));
        QQuickItem* toggle = home->find(switchName);
        QVERIFY(toggle && !toggle->property("checked").toBool());
        QVERIFY(home->clickItem(switchName));
        QVERIFY(toggle->property("checked").toBool());
        // The emptiness check comes first because first() on an empty list is invalid, and this
        // condition is evaluated repeatedly while the write is pending.
        QTRY_VERIFY(!home->storedTests().isEmpty() && home->storedTests().first()->allowError() == allowError
                    && home->storedTests().first()->flipTerms() == flipTerms);
        QCOMPARE(home->library.state->selectedTest()->allowError(), allowError);

        // The second click has to bring both stored flags back to false, so switching off is
        // written just as switching on is.
        QVERIFY(home->clickItem(switchName));
        QVERIFY(!toggle->property("checked").toBool());
        QTRY_VERIFY(!home->storedTests().first()->allowError() && !home->storedTests().first()->flipTerms());
    }

    void deletingATestSelectsItsNeighbour_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<QStringList>("stored");
        // Deleting the first test selects the one after it; the other rows select the one before.
        // Orders close up behind the gap: with 英単語 gone, 歴史 moves from 1 to 0 and 化学 from 2 to 1.
        QTest::newRow("first of three") << 0 << u"歴史"_qs << QStringList{u"歴史:0"_qs, u"化学:1"_qs};
        QTest::newRow("middle") << 1 << u"英単語"_qs << QStringList{u"英単語:0"_qs, u"化学:1"_qs};
        QTest::newRow("last") << 2 << u"歴史"_qs << QStringList{u"英単語:0"_qs, u"歴史:1"_qs};
    }

    void deletingATestSelectsItsNeighbour()
    {
        QFETCH(int, deleted);
        QFETCH(QString, selectedAfter);
        QFETCH(QStringList, stored);
        QVERIFY(openSettings({{u"英単語"_qs}, {u"歴史"_qs}, {u"化学"_qs}}, deleted));
        QVERIFY(home->clickItem("deleteTestButton"));
        QVERIFY(home->waitFor("confirmButton"));
        QCOMPARE(textOf(home->find("dialogTitle")), u"削除しますか？"_qs);
        QCOMPARE(textOf(home->find("description")), u"復元は不可能になります。"_qs);
        QVERIFY(home->clickItem("confirmButton"));

        // Deleting also leaves the settings page, so the route stack shrinks to the home subpage,
        // which then shows the neighbour's title.
        QTRY_COMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
        QTRY_COMPARE(textOf(findItem(home->find("testHomeSubpage"), "title")), selectedAfter);
        QCOMPARE(home->library.state->selectedTest()->title(), selectedAfter);
        QTRY_COMPARE(storedTitles(), stored);
        QCOMPARE(home->library.state->allTests().size(), 2);
    }

    void deletingTheOnlyTestLeavesNothingSelected()
    {
        QVERIFY(openSettings({{u"英単語"_qs}}));
        QVERIFY(home->clickItem("deleteTestButton"));
        QVERIFY(home->clickItem("confirmButton"));
        // With no neighbour to fall back on, the selection becomes null and the home subpage shows
        // its message instead of a title.
        QTRY_VERIFY(!home->library.state->selectedTest());
        QTRY_COMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
        QTest::qWait(600);
        QTRY_COMPARE(textOf(findItem(home->find("testHomeSubpage"), "message")), u"表示できるテストがありません"_qs);
        QCOMPARE(storedTitles(), QStringList{});
    }

    void withoutATestTheSettingsPageIsTheErrorPageAlone()
    {
        home = std::make_unique<HomeWindow>(QList<SeedTest>{});
        QVERIFY(home->open());
        QQuickItem* pane = home->waitFor(QStringLiteral("testDetailNavigator"));
        QVERIFY(pane);
        auto* pages = pane->property("navigator").value<QObject*>();
        // The route is pushed directly on the navigator, since no test is there to open settings
        // for. invokeMethod matches the name and argument types at run time and returns false if
        // nothing fits, which QVERIFY turns into a failure.
        QVERIFY(QMetaObject::invokeMethod(pages, "pushRoute", Q_ARG(QString, u"test_detail/settings"_qs),
                                          Q_ARG(QVariantMap, {})));
        QQuickItem* page = home->waitFor(QStringLiteral("testSettingsSubpage"));
        QVERIFY(page);
        QTRY_VERIFY(findItem(page, "noTestPage") && findItem(page, "noTestPage")->isVisible());
        // Passing false includes hidden items: the bar must exist on the page but not be visible.
        QQuickItem* bar = findItem(page, "appBar", false);
        QVERIFY(bar && !bar->isVisible());
        QCOMPARE(textOf(findItem(findItem(page, "noTestPage"), "message")), u"表示できるテストがありません"_qs);
    }

    void cancellingTheDeletionKeepsTheTest()
    {
        QVERIFY(openSettings({{u"英単語"_qs}}));
        QVERIFY(home->clickItem("deleteTestButton"));
        QVERIFY(home->clickItem("cancelButton"));
        QVERIFY(home->waitGone("cancelButton"));
        // The dialog has closed by now, so the store is compared directly; the settings page must
        // also still be open.
        QCOMPARE(storedTitles(), QStringList{u"英単語:0"_qs});
        QVERIFY(home->find("testSettingsSubpage"));
    }

    void choosingAnotherTestLeavesTheSettings()
    {
        QVERIFY(openSettings({{u"英単語"_qs}, {u"歴史"_qs}}));
        QVERIFY(home->clickIn(home->row("testList", 1), "testListing"));
        // Selecting another test drops the settings of the previous one, and the pane ends on the
        // new test's home subpage.
        QTRY_COMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
        QTRY_COMPARE(textOf(findItem(home->find("testHomeSubpage"), "title")), u"歴史"_qs);
    }
};

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
