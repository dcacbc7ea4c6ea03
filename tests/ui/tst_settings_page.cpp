// The settings page of the selected test in a real window over a library of its own.
#include "app_setup.h"
#include "../core/support/columns.h"
#include "support/home_window_test.h"

#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Keeps the QML module linked into the test program when the plugin is built as a static library.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

// Tests act as a user would, mostly by clicks on named items, and compare up to three places: what
// the window shows, the application state in memory and the tests read back by storedTests(). The
// window changes before the write has finished, so stored values are awaited after an action.
class TestSettingsPage : public HomeWindowTest {
    Q_OBJECT

    bool openSettings(const QList<SeedTest>& tests, int selected = 0)
    {
        if (!openAtTestHome(tests))
            return false;
        // The first test is already selected when the window opens, so only a higher index needs a
        // click in the list.
        if (selected > 0) {
            home->clickIn(home->row(QStringLiteral("testList"), selected), QStringLiteral("testListing"));
            // Choosing another test changes the detail pane, so the settings button is clicked
            // only after the window has come to rest.
            if (!home->waitAtRest())
                return false;
        }
        if (!home->clickItem(QStringLiteral("settingsButton")))
            return false;
        // The page slides in.
        return home->waitFor(QStringLiteral("testSettingsSubpage")) && home->waitAtRest();
    }

    // Gives one "title:order" text per stored test, such as "歴史:1", so a single comparison covers
    // the titles, the order numbers and the sequence.
    QStringList storedTitles() const
    {
        QStringList titles;
        for (const TestPtr& test : home->storedTests())
            titles << QStringLiteral("%1:%2").arg(test->title()).arg(test->order());
        return titles;
    }

private slots:
    void renamingShowsEverywhereAndIsStored()
    {
        QVERIFY(openSettings({{u"英単語"_qs}, {u"歴史"_qs}}));
        QCOMPARE(textOf(findItem(home->find("testSettingsSubpage"), "title")), u"設定"_qs);
        QVERIFY(home->clickItem("renameButton"));
        QQuickItem* field = home->waitFor("titleField");
        QVERIFY(field);
        QCOMPARE(textOf(home->find("dialogTitle")), u"テスト改名"_qs);
        QCOMPARE(textOf(field), u"英単語"_qs);
        // The spaces at both ends are deliberate input: the title must reach the list, the store
        // and the home page untrimmed. Setting the property replaces the old text as a whole.
        field->setProperty("text", u" 英単語 第二章 "_qs);
        QVERIFY(home->clickItem("submitButton"));
        QVERIFY(home->waitGone("titleField"));

        QTRY_COMPARE(textOf(findItem(home->row("testList", 0), "listingTitle")), u" 英単語 第二章 "_qs);
        // The second test is compared as well, so a rename that touched its title or order would
        // be noticed.
        QTRY_COMPARE(storedTitles(), (QStringList{u" 英単語 第二章 :0"_qs, u"歴史:1"_qs}));
        QVERIFY(home->clickItem("backButton"));
        QTRY_COMPARE(textOf(findItem(home->find("testHomeSubpage"), "title")), u" 英単語 第二章 "_qs);
    }

    // The four switches of a test, by the name the page gives them.
    static QList<bool> flagsOf(const Test& test)
    {
        // The position in the list is the contract with the test data: allowError, flipTerms,
        // ignoreWidth, ignoreKana.
        return {test.allowError(), test.flipTerms(), test.ignoreWidth(), test.ignoreKana()};
    }

    void switchesAreWrittenAtOnce_data()
    {
        // Each row turns on just its own flag, so a switch bound to the wrong setting fails even
        // though something was written.
        addColumns<QString, QString, QList<bool>>("switchName", "label", "flags");
        QTest::newRow("allowError") << "allowErrorSwitch" << u"10%の誤差を許容する"_qs
                                    << QList<bool>{true, false, false, false};
        QTest::newRow("flipTerms") << "flipTermsSwitch" << u"問題と解答を逆にする"_qs
                                   << QList<bool>{false, true, false, false};
        QTest::newRow("ignoreWidth") << "ignoreWidthSwitch" << u"全角と半角を区別しない"_qs
                                     << QList<bool>{false, false, true, false};
        QTest::newRow("ignoreKana") << "ignoreKanaSwitch" << u"ひらがなとカタカナを区別しない"_qs
                                    << QList<bool>{false, false, false, true};
    }

    void switchesAreWrittenAtOnce()
    {
        QFETCH(QString, switchName);
        QFETCH(QString, label);
        QFETCH(QList<bool>, flags);
        const QList<bool> allOff{false, false, false, false};
        QVERIFY(openSettings({{u"英単語"_qs}}));
        QQuickItem* toggle = home->find(switchName);
        // The switch must start off; otherwise the first click would turn it off and the expected
        // flags would be reversed.
        QVERIFY(toggle && !toggle->property("checked").toBool());
        // The switch sits in the row that names it.
        QQuickItem* row = toggle->parentItem()->parentItem();
        QCOMPARE(textOf(findItem(row, "settingLabel")), label);

        QVERIFY(home->clickItem(switchName));
        QVERIFY(toggle->property("checked").toBool());
        // The emptiness test comes first because first() must not be called on an empty list while
        // the condition is being retried.
        QTRY_VERIFY(!home->storedTests().isEmpty() && flagsOf(*home->storedTests().first()) == flags);
        QCOMPARE(flagsOf(*home->library.state->selectedTest()), flags);

        // The second click goes back to the start, which shows that turning a switch off is
        // written too. The item pointer is still used, so the page must not be rebuilt between the
        // clicks.
        QVERIFY(home->clickItem(switchName));
        QVERIFY(!toggle->property("checked").toBool());
        QTRY_COMPARE(flagsOf(*home->storedTests().first()), allOff);
    }

    void deletingATestSelectsItsNeighbour_data()
    {
        addColumns<int, QString, QStringList>("deleted", "selectedAfter", "stored");
        // The test that follows takes over only when the first one is deleted; otherwise the one
        // before it does: deleting index 1 selects 0, deleting index 2 selects 1. The remaining
        // orders close up, so "化学" goes from 2 to 1 when an earlier test is removed.
        QTest::newRow("first of three") << 0 << u"歴史"_qs << QStringList{u"歴史:0"_qs, u"化学:1"_qs};
        QTest::newRow("middle") << 1 << u"英単語"_qs << QStringList{u"英単語:0"_qs, u"化学:1"_qs};
        QTest::newRow("last") << 2 << u"歴史"_qs << QStringList{u"英単語:0"_qs, u"歴史:1"_qs};
    }

    void deletingATestSelectsItsNeighbour()
    {
        QFETCH(int, deleted);
        QFETCH(QString, selectedAfter);
        QFETCH(QStringList, stored);
        // The index to delete is passed as the one to select, because the page deletes the test it
        // is showing.
        QVERIFY(openSettings({{u"英単語"_qs}, {u"歴史"_qs}, {u"化学"_qs}}, deleted));
        QVERIFY(home->clickItem("deleteTestButton"));
        QVERIFY(home->waitFor("confirmButton"));
        QCOMPARE(textOf(home->find("dialogTitle")), u"削除しますか？"_qs);
        QCOMPARE(textOf(home->find("description")), u"復元は不可能になります。"_qs);
        QVERIFY(home->clickItem("confirmButton"));

        // The settings page belonged to the deleted test, so the pane has to return to its home
        // route before the new title can be read there.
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
        // With no neighbour left, the selection becomes null, and code reading selectedTest() has
        // to allow for that.
        QTRY_VERIFY(!home->library.state->selectedTest());
        QTRY_COMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
        QVERIFY(home->waitAtRest());
        QTRY_COMPARE(textOf(findItem(home->find("testHomeSubpage"), "message")), u"表示できるテストがありません"_qs);
        QCOMPARE(storedTitles(), QStringList{});
    }

    void withoutATestTheSettingsPageIsTheErrorPageAlone()
    {
        // openSettings() cannot be used here, as it goes through the home page of an existing
        // test. The window is built with an empty library and the route is pushed directly.
        home = std::make_unique<HomeWindow>(QList<SeedTest>{});
        QVERIFY(home->open());
        QQuickItem* pane = home->waitFor(QStringLiteral("testDetailNavigator"));
        QVERIFY(pane);
        auto* pages = pane->property("navigator").value<QObject*>();
        // The method is looked up by name and argument types at run time. A renamed pushRoute or a
        // changed parameter type still compiles, but makes the call return false.
        QVERIFY(QMetaObject::invokeMethod(pages, "pushRoute", Q_ARG(QString, u"test_detail/settings"_qs),
                                          Q_ARG(QVariantMap, {})));
        QQuickItem* page = home->waitFor(QStringLiteral("testSettingsSubpage"));
        QVERIFY(page);
        QTRY_VERIFY(findItem(page, "noTestPage") && findItem(page, "noTestPage")->isVisible());
        QQuickItem* bar = findItem(page, "appBar", false);
        // The bar is still part of the page and only hidden, so both its existence and its
        // invisibility are checked.
        QVERIFY(bar && !bar->isVisible());
        QCOMPARE(textOf(findItem(findItem(page, "noTestPage"), "message")), u"表示できるテストがありません"_qs);
    }

    void cancellingTheDeletionKeepsTheTest()
    {
        QVERIFY(openSettings({{u"英単語"_qs}}));
        QVERIFY(home->clickItem("deleteTestButton"));
        QVERIFY(home->clickItem("cancelButton"));
        // The dialog must be gone before the store is read, so the cancellation has been dealt
        // with by then.
        QVERIFY(home->waitGone("cancelButton"));
        QCOMPARE(storedTitles(), QStringList{u"英単語:0"_qs});
        QVERIFY(home->find("testSettingsSubpage"));
    }

    void choosingAnotherTestLeavesTheSettings()
    {
        QVERIFY(openSettings({{u"英単語"_qs}, {u"歴史"_qs}}));
        QVERIFY(home->clickIn(home->row("testList", 1), "testListing"));
        // A change of selection from the list takes the same way out as a deletion: the pane falls
        // back to its home route and then shows the new test.
        QTRY_COMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
        QTRY_COMPARE(textOf(findItem(home->find("testHomeSubpage"), "title")), u"歴史"_qs);
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
