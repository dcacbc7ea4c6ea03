// The test detail navigator inside the home page: its three routes, going back, refusing
// unknown names, and Tab wrapping inside the page on top.
#include "app_setup.h"
#include "invalid_route_error.h"
#include "stack_navigator.h"
#include "../core/support/columns.h"
#include "support/home_fixture.h"
#include "support/ui_harness.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin is dropped by the linker unless something refers to it. This
// macro supplies that reference, and without it "import Rembrix" could fail in a static build.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

// Every test function gets a window of its own: init() builds it and looks up the detail
// navigator, cleanup() drops it, so pushes and focus changes of one test cannot reach the next.
// The tests move through the StackNavigator in C++ and read the effect from the QML item's
// currentItem, depth and busy properties.
class TestNavigation : public QObject {
    Q_OBJECT

private:
    // The settings page shows its bar only for a selected test: one is there.
    std::unique_ptr<rembrix::testing::HomeWindow> home;
    // Borrowed from `home`, which owns it, so it is valid only between init() and cleanup().
    // `detail` is an item of the same window and lives under the same limit.
    MainWindowHarness* app = nullptr;
    QQuickItem* detail = nullptr;

    // This getter and the next read the QML property anew at each call, so their answer follows
    // every push and pop. Both need `detail` to be set, which init() checks.
    StackNavigator* navigator() const { return detail->property("navigator").value<StackNavigator*>(); }
    QQuickItem* currentSubpage() const { return detail->property("currentItem").value<QQuickItem*>(); }

    // Adds a focusable button to the subpage on top.
    QQuickItem* addButton(const QString& name)
    {
        // The URL only gives the compiled text a base address and a name for error messages; no
        // such file has to exist. The name is pasted into a QML string literal as it is, so it
        // must contain no quote or backslash.
        QQmlComponent component(&app->engine());
        component.setData("import QtQuick\nimport Rembrix\nRXButton { label: \"" + name.toUtf8() + "\" }",
                          QUrl(QStringLiteral("qrc:/added.qml")));
        // Creating the button in the page's own QML context lets it resolve the names that the
        // page itself can see.
        auto* button = qobject_cast<QQuickItem*>(component.create(qmlContext(currentSubpage())));
        if (!button) {
            qWarning() << component.errors();
            return nullptr;
        }
        button->setObjectName(name);
        // Two parents are needed. The QObject parent destroys the button together with the page,
        // while the visual parent puts it into the page's item tree, which drawing and Tab order
        // follow. A new child goes last, so "first" and then "second" are reached in that order.
        button->setParent(currentSubpage());
        button->setParentItem(currentSubpage());
        return button;
    }

    QQuickItem* focused() const { return app->window()->activeFocusItem(); }

private slots:
    void initTestCase() { prepareApplication(); }

    // If a check fails in here, Qt Test does not run the test function that follows, so the bodies
    // may use `app` and `detail` without testing them again.
    void init()
    {
        home = std::make_unique<rembrix::testing::HomeWindow>(
            QList<rembrix::testing::SeedTest>{{QStringLiteral(u"英単語")}});
        QVERIFY(home->open());
        app = home->app.get();
        QVERIFY(app->loaded());
        QVERIFY(home->waitFor(QStringLiteral("testHomeSubpage")));
        detail = app->find(QStringLiteral("testDetailNavigator"));
        QVERIFY(detail);
    }

    void cleanup()
    {
        // The borrowed pointers are cleared before the window that owns their targets is
        // destroyed, so none of them dangles between two tests.
        detail = nullptr;
        app = nullptr;
        home.reset();
    }

    void subpagesAreReachedByName_data()
    {
        addColumns<QString, QString, QString>("route", "page", "title");
        // The statistics subpage shows its bar only for a selected test: tst_stats_subpage.
        QTest::newRow("settings") << QStringLiteral("test_detail/settings") << QStringLiteral("testSettingsSubpage")
                                  << QStringLiteral(u"設定");
    }

    void subpagesAreReachedByName()
    {
        QFETCH(QString, route);
        QFETCH(QString, page);
        QFETCH(QString, title);

        // This local hides the member `home`. It is the subpage item, kept to recognise the very
        // same instance after going back.
        QQuickItem* home = currentSubpage();
        QCOMPARE(home->objectName(), QStringLiteral("testHomeSubpage"));
        // Something the home subpage holds must survive the visit.
        home->setProperty("routeArguments", QVariantMap{{QStringLiteral("kept"), true}});

        // The push changes currentItem at once, before the transition has ended, so the checks
        // below need no waiting.
        navigator()->push(route);
        QCOMPARE(currentSubpage()->objectName(), page);
        QCOMPARE(currentSubpage()->property("routeName").toString(), route);
        QCOMPARE(testing::textOf(testing::findItem(currentSubpage(), QStringLiteral("title"))), title);
        // The left pane stays where it was.
        QVERIFY(app->find(QStringLiteral("listingPanel")));
        // A root depth of 1 shows that the page went onto the inner stack and not onto the
        // window's own.
        QCOMPARE(app->find(QStringLiteral("rootNavigator"))->property("depth").toInt(), 1);

        auto* back = testing::findItem(currentSubpage(), QStringLiteral("backButton"));
        QVERIFY(back);
        // The page is still moving while the navigator is busy, and a click aimed at the button's
        // position could miss it.
        QTRY_VERIFY(!detail->property("busy").toBool());
        testing::click(back);
        // Pointers are compared, not names: a rebuilt home page would carry the same name but fail
        // here.
        QTRY_COMPARE(currentSubpage(), home);
        QCOMPARE(home->property("routeArguments").toMap().value(QStringLiteral("kept")), QVariant(true));
        QCOMPARE(navigator()->routeStack(), QStringList{QStringLiteral("test_detail/home")});
    }

    void aNewSelectionStartsFromAFreshHome()
    {
        QQuickItem* home = currentSubpage();
        navigator()->push(QStringLiteral("test_detail/settings"));
        // The stack goes from two pages to one. Popping back to the old home would give depth 1 as
        // well, so the comparison of addresses below is what tells a fresh page from the old one.
        navigator()->reset(QStringLiteral("test_detail/home"));
        QCOMPARE(detail->property("depth").toInt(), 1);
        QVERIFY(currentSubpage() != home);
        QCOMPARE(currentSubpage()->objectName(), QStringLiteral("testHomeSubpage"));
    }

    void unknownNamesRaiseInvalidRoute_data()
    {
        QTest::addColumn<QString>("route");
        // These rows rule out loose matching: "test_detail/stat" is only the beginning of a longer
        // name, and "test_detail/home/" is a known name with one character too many.
        QTest::newRow("typo") << QStringLiteral("test_detail/stat");
        QTest::newRow("root route") << QStringLiteral("/");
        QTest::newRow("empty") << QString();
        QTest::newRow("trailing slash") << QStringLiteral("test_detail/home/");
    }

    void unknownNamesRaiseInvalidRoute()
    {
        QFETCH(QString, route);
        // For the empty route the expected text is the bare prefix, including its trailing space.
        const auto expected = QStringLiteral("Invalid route: ") + route;
        QQuickItem* home = currentSubpage();

        // The four moves run one after another on the same stack, so a refused one must leave the
        // navigator usable for the next.
        for (const auto& move : std::initializer_list<std::function<void()>>{
                 [&] { navigator()->push(route); }, [&] { navigator()->replace(route); },
                 [&] { navigator()->reset(route); }, [&] { navigator()->popUntil(route); }}) {
            try {
                move();
                // Reaching this line means that nothing was thrown. An exception of another type
                // is not caught below and fails the test as well.
                QFAIL("an unknown route was accepted");
            } catch (const InvalidRouteError& error) {
                QCOMPARE(QString::fromUtf8(error.what()), expected);
            }
        }
        QCOMPARE(currentSubpage(), home);

        // From QML the same mistake is a JavaScript error with the same message.
        QQmlExpression expression(qmlContext(detail), detail,
                                  QStringLiteral("(function() { try { navigator.pushRoute(\"%1\"); return \"\" }"
                                                 " catch (e) { return e.message } })()")
                                      .arg(route));
        // The script returns the message of the caught error, or an empty string if nothing was
        // thrown. The empty string can never equal `expected`, which starts with the prefix.
        QCOMPARE(expression.evaluate().toString(), expected);
        QCOMPARE(currentSubpage(), home);
    }

    void tabWrapsInsideTheCurrentSubpage()
    {
        navigator()->push(QStringLiteral("test_detail/settings"));
        QTRY_VERIFY(!detail->property("busy").toBool());
        QQuickItem* back = testing::findItem(currentSubpage(), QStringLiteral("backButton"));
        QQuickItem* first = addButton(QStringLiteral("first"));
        QQuickItem* second = addButton(QStringLiteral("second"));
        QVERIFY(back && first && second);

        back->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), back);

        // Forward: back, the page's own controls, first, second, then round to back again,
        // never leaving the page.
        QList<QQuickItem*> forward;
        // The walk ends when focus is back on the back button. The limit of 20 steps turns a loop
        // that never closes into a failed comparison instead of a hang, and isEmpty() guards
        // last() on the first round.
        for (int step = 0; step < 20 && (forward.isEmpty() || forward.last() != back); ++step) {
            QTest::keyClick(app->window(), Qt::Key_Tab);
            forward.append(focused());
            // isAncestorOf() is false for the item itself, so focus on the page as a whole needs
            // its own test.
            QVERIFY(focused() == currentSubpage() || currentSubpage()->isAncestorOf(focused()));
        }
        QVERIFY(forward.size() >= 3);
        // Only the last three stops are compared, so the number of the page's own controls does
        // not matter.
        QCOMPARE(forward.mid(forward.size() - 3), (QList<QQuickItem*>{first, second, back}));

        // Backward from the first control wraps to the last one.
        QList<QQuickItem*> backward;
        // The forward walk left focus on the back button, so the first step back wraps to "second"
        // and the next one reaches "first".
        for (int step = 0; step < 2; ++step) {
            QTest::keyClick(app->window(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.append(focused());
        }
        QCOMPARE(backward, (QList<QQuickItem*>{second, first}));
    }

    void tabOutsideTheRightPaneIsLeftAlone()
    {
        // A control of the window outside the pane keeps the window's ordinary Tab order.
        navigator()->push(QStringLiteral("test_detail/settings"));
        QTRY_VERIFY(!detail->property("busy").toBool());
        QQuickItem* back = testing::findItem(currentSubpage(), QStringLiteral("backButton"));
        QQmlComponent component(&app->engine());
        component.setData("import QtQuick\nimport Rembrix\nRXButton { label: \"outside\" }",
                          QUrl(QStringLiteral("qrc:/outside.qml")));
        auto* outside = qobject_cast<QQuickItem*>(component.create(qmlContext(detail)));
        QVERIFY(outside);
        // Hanging the button on the window's content item puts it beside the pane, outside the
        // subpage's item tree.
        outside->setParent(app->window()->contentItem());
        outside->setParentItem(app->window()->contentItem());

        outside->forceActiveFocus(Qt::TabFocusReason);
        // Qt is asked for the next item before the key is pressed, while focus is still on the
        // button, and the key press must then lead to exactly that item.
        QQuickItem* expected = outside->nextItemInFocusChain(true);
        QTest::keyClick(app->window(), Qt::Key_Tab);
        QCOMPARE(focused(), expected);

        // Into the pane and out again only by its own loop: from its controls, Tab stays in the page.
        back->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(app->window(), Qt::Key_Tab);
        QVERIFY(focused() != outside);
        QVERIFY(currentSubpage()->isAncestorOf(focused()));
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
