// The main window as the program opens it: frame, font and the root route table.
#include "app_setup.h"
#include "invalid_route_error.h"
#include "stack_navigator.h"
#include "../core/support/columns.h"
#include "support/ui_harness.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QRawFont>
#include <QJSEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Loads the real main window afresh for each test and checks its frame, locale, fonts and
// navigation. The navigation tests act through StackNavigator and then compare its route names
// with the page item on show, so the stack and the view have to agree. Page pointers are compared
// as well, to tell a page that was kept from a new one of the same kind. The last test needs no
// main window and works on a QML engine of its own.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

class TestAppWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindowHarness> app;
    StackNavigator* rootNavigator() const { return app->rootNavigator(); }
    QQuickItem* currentPage() const { return app->currentPage(); }

private slots:
    void initTestCase()
    {
        // A Japanese desktop must not change the locale the program runs in.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        // Comes after the Japanese default is set, so the locale test can see whether it was
        // replaced; in the other order Japanese would be the last one set.
        prepareApplication();
    }

    void init()
    {
        app = std::make_unique<MainWindowHarness>();
        QVERIFY(app->loaded());
    }

    void cleanup() { app.reset(); }

    void windowOpensWithItsTitleAndFrame()
    {
        QQuickWindow* window = app->window();
        QCOMPARE(window->title(), QStringLiteral("Rembrix"));
        // QWindow::geometry() leaves out the system's window frame, so 1000 by 650 is the size of
        // the content.
        QCOMPARE(window->geometry(), QRect(100, 100, 1000, 650));
        QCOMPARE(window->minimumSize(), QSize(800, 500));
        QVERIFY(window->isVisible());
    }

    // C++ and QML are asked separately, as code on either side formats by the locale it sees.
    void theLocaleIsEnglishUnitedStatesWhateverTheSystemSays()
    {
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        QJSEngine* engine = qjsEngine(app->window());
        QVERIFY(engine);
        QCOMPARE(engine->evaluate(QStringLiteral("Qt.locale().name")).toString(), QStringLiteral("en_US"));
    }

    void smartFamilyResolvesToAJapaneseFont()
    {
        const QFont smart(QStringLiteral("Smart"));
        // Resolves the requested family to the physical font used for Japanese, whose glyphs can
        // then be checked one by one.
        const QRawFont raw = QRawFont::fromFont(smart, QFontDatabase::Japanese);
        QVERIFY2(raw.isValid(), "no font behind \"Smart\"");
        for (const QChar character : QStringLiteral(u"表示できるテストがありません記録設定")) {
            QVERIFY2(raw.supportsCharacter(character),
                     qPrintable(QStringLiteral("%1 has no glyph for %2").arg(raw.familyName(), character)));
        }
        // The theme's text styles ask for "Smart" and get the same font.
        auto* message = app->find(QStringLiteral("message"));
        QVERIFY(message);
        const QFont shown = message->property("font").value<QFont>();
        // family() repeats the name that was asked for, while QFontInfo names the font really
        // used. Both are needed to show that the theme asks for "Smart" and ends up with the same
        // font.
        QCOMPARE(shown.family(), QStringLiteral("Smart"));
        QCOMPARE(QFontInfo(shown).family(), raw.familyName());
        QCOMPARE(shown.pixelSize(), 20);
    }

    void startsOnTheHomePageWithTheHomeSubpage()
    {
        QCOMPARE(rootNavigator()->routeStack(), QStringList{QStringLiteral("/")});
        QCOMPARE(currentPage()->objectName(), QStringLiteral("homePage"));
        auto* detail = app->find(QStringLiteral("testDetailNavigator"));
        QVERIFY(detail);
        QCOMPARE(detail->property("depth").toInt(), 1);
        QCOMPARE(detail->property("currentItem").value<QQuickItem*>()->objectName(), QStringLiteral("testHomeSubpage"));
        QCOMPARE(testing::textOf(app->find(QStringLiteral("message"))),
                 QStringLiteral(u"表示できるテストがありません"));
    }

    // The stray arguments row pushes a mode that contradicts its route; the route must still
    // decide the page.
    void routeTableShowsEachScreen_data()
    {
        addColumns<QString, QVariantMap, QString>("route", "arguments", "page");

        const QVariantMap result{{QStringLiteral("questions"), QVariantList{1, 2, 3}},
                                 {QStringLiteral("mode"), QStringLiteral("full")}};
        QTest::newRow("lives") << QStringLiteral("/exams/lives") << QVariantMap{} << QStringLiteral("testPage");
        QTest::newRow("full") << QStringLiteral("/exams/full") << QVariantMap{} << QStringLiteral("testPage");
        QTest::newRow("practice") << QStringLiteral("/exams/practice") << QVariantMap{} << QStringLiteral("testPage");
        QTest::newRow("exam with stray arguments")
            << QStringLiteral("/exams/full") << QVariantMap{{QStringLiteral("mode"), QStringLiteral("lives")}}
            << QStringLiteral("testPage");
        QTest::newRow("result") << QStringLiteral("/exams/result") << result << QStringLiteral("testResultPage");
        QTest::newRow("home again") << QStringLiteral("/") << QVariantMap{} << QStringLiteral("homePage");
    }

    void routeTableShowsEachScreen()
    {
        QFETCH(QString, route);
        QFETCH(QVariantMap, arguments);
        QFETCH(QString, page);

        QQuickItem* home = currentPage();
        rootNavigator()->push(route, arguments);
        QQuickItem* shown = currentPage();
        // The "home again" row has the same objectName as the page below it, so only the pointer
        // shows that a new page was made.
        QVERIFY(shown != home);
        QCOMPARE(shown->objectName(), page);
        QCOMPARE(shown->property("routeName").toString(), route);
        QCOMPARE(shown->property("routeArguments").toMap(), arguments);
        // The extra parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(rootNavigator()->routeStack(), (QStringList{QStringLiteral("/"), route}));

        rootNavigator()->pop();
        // The very same item must come back, not a rebuilt page.
        QCOMPARE(currentPage(), home);
    }

    // The depth runs 1, 2 after the push, still 2 after the replace, 3 after the second push, and
    // 1 after popUntil.
    void stackMovesByRouteName()
    {
        StackNavigator* navigator = rootNavigator();
        QQuickItem* home = currentPage();
        navigator->push(QStringLiteral("/exams/lives"));
        navigator->replace(QStringLiteral("/exams/result"), {{QStringLiteral("mode"), QStringLiteral("lives")}});
        QCOMPARE(currentPage()->property("routeName").toString(), QStringLiteral("/exams/result"));
        auto* view = app->find(QStringLiteral("rootNavigator"));
        QCOMPARE(view->property("depth").toInt(), 2);

        navigator->push(QStringLiteral("/exams/lives"));
        navigator->popUntil(QStringLiteral("/"));
        QCOMPARE(currentPage(), home);
        QCOMPARE(view->property("depth").toInt(), 1);

        navigator->reset(QStringLiteral("/"));
        // popUntil kept the first home page, but reset must build a new one even for the same
        // route.
        QVERIFY(currentPage() != home);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("homePage"));
        QCOMPARE(view->property("depth").toInt(), 1);
    }

    void unknownRootRouteIsRefused()
    {
        QQuickItem* home = currentPage();
        try {
            rootNavigator()->push(QStringLiteral("/exams/endless"));
            // Reached only if push() did not throw; QFAIL then records the failure and returns
            // from the test.
            QFAIL("an unknown route was accepted");
        } catch (const InvalidRouteError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Invalid route: /exams/endless"));
        }
        // A refused push must leave both the page and the route stack as they were.
        QCOMPARE(currentPage(), home);
        QCOMPARE(rootNavigator()->routeStack(), QStringList{QStringLiteral("/")});
    }

    // Quitting while a page is still being made in the background: the engine must not go
    // with objects half made, so what is under way is finished first.
    void quittingFinishesWhatIsStillBeingMade()
    {
        QQmlEngine engine;
        QQmlIncubationController controller;
        // Asynchronous creation advances only when the controller is given time. Nothing here does
        // that, so the incubator is sure to be loading still when it is checked.
        engine.setIncubationController(&controller);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { Repeater { model: 50; Item {} } }", QUrl());
        QQmlIncubator incubator(QQmlIncubator::Asynchronous);
        component.create(incubator);
        QVERIFY(incubator.isLoading());

        finishPendingCreations(engine);
        QVERIFY(incubator.isReady());
        QCOMPARE(controller.incubatingObjectCount(), 0);
        // The finished object belongs to the caller of create(), and it has to go before the
        // engine does.
        delete incubator.object();
    }
};

QTEST_MAIN(TestAppWindow)
#include "tst_app_window.moc"
