/*
 * Seeds a scratch library with tests and cards, opens the real main window over it, and lets a
 * test case find, click and type in that window. The constructor only writes to the library;
 * open() has to come before every call that goes through `app`, which is null until then. Lookups
 * see visible items, and clicks return once button locks and slides are over. storedTests() and
 * storedCards() go past the window and ask the library itself.
 */
#include "support/home_fixture.h"

#include "stack_navigator.h"

#include <QQuickWindow>

#include <algorithm>

namespace rembrix::testing {

HomeWindow::HomeWindow(const QList<SeedTest>& tests)
{
    for (qsizetype i = 0; i < tests.size(); ++i) {
        auto test = std::make_shared<Test>(i, tests.at(i).title);
        // Each write is awaited before the next, so a test is stored before its cards refer to it.
        // A constructor has no result to return, so a failed write ends the process.
        if (!awaitResult(library.library->upsertTest(test)))
            qFatal("could not seed a test");
        QList<QuestionPtr> cards;
        for (qsizetype k = 0; k < tests.at(i).cards.size(); ++k) {
            const SeedCard& card = tests.at(i).cards.at(k);
            cards.append(std::make_shared<Question>(card.answer, card.images, k, card.question));
        }
        if (!cards.isEmpty() && !awaitResult(library.library->upsertQuestions(cards, test)))
            qFatal("could not seed cards");
    }
    // The window's state starts afresh, as at a launch.
    library.reopen();
}

bool HomeWindow::open()
{
    // The window gets a plain pointer and does not own the state. `app` is declared after
    // `library`, so it is destroyed first.
    app = std::make_unique<MainWindowHarness>(library.state.get());
    if (!app->loaded())
        return false;
    // The error page ends the wait too, so true means that loading finished, not that the tests
    // were read.
    return QTest::qWaitFor(
        [this] { return find(QStringLiteral("listingPanel")) || find(QStringLiteral("homeErrorPage")); }, 10000);
}

QQuickItem* HomeWindow::waitFor(const QString& objectName, int timeoutMs) const
{
    QQuickItem* item = nullptr;
    // The predicate keeps its last lookup in `item`, so the item that ended the wait is the one
    // returned.
    return QTest::qWaitFor([&] { return (item = find(objectName)) != nullptr; }, timeoutMs) ? item : nullptr;
}

bool HomeWindow::waitGone(const QString& objectName, int timeoutMs) const
{
    // A hidden item counts as gone, since find() passes over it.
    return QTest::qWaitFor([&] { return find(objectName) == nullptr; }, timeoutMs);
}

// The timeout covers only the wait for the item; the waits after the click have their own
// defaults, 2000 and 5000 ms. False can therefore also mean that the click was sent but the window
// did not settle.
bool HomeWindow::clickItem(const QString& objectName, int timeoutMs) const
{
    QQuickItem* item = waitFor(objectName, timeoutMs);
    if (!item)
        return false;
    click(item);
    // The next press must not land on a button still locked by this one, nor on a page or a
    // row still sliding.
    return waitForButtonsToUnlock(app->window()) && waitAtRest();
}

bool HomeWindow::clickIn(QQuickItem* within, const QString& objectName) const
{
    // There is no wait here: the item must already be visible inside `within`, and a null `within`
    // gives false.
    QQuickItem* item = findItem(within, objectName);
    if (!item)
        return false;
    click(item);
    return waitForButtonsToUnlock(app->window()) && waitAtRest();
}

QQuickItem* HomeWindow::row(const QString& listName, int position) const
{
    QQuickItem* list = find(listName);
    if (!list)
        return nullptr;
    // A list view creates delegates only around its visible part, so the row is scrolled to the
    // start of the view before it is asked for. Without that, a distant row would come back null.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, position), Q_ARG(int, 0));
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, position));
    return item;
}

QObject* HomeWindow::pageModel(const QString& name) const
{
    // This follows QObject parentage rather than the visual tree, so it also reaches objects that
    // are not items.
    return app->window()->findChild<QObject*>(name);
}

static QStringList routesOf(QQuickItem* view)
{
    // A missing view or navigator gives an empty list, so an empty result can also mean that the
    // stack is not visible.
    auto* navigator = view ? view->property("navigator").value<StackNavigator*>() : nullptr;
    return navigator ? navigator->routeStack() : QStringList();
}

// A row's edit controls slide in from the left and out again; at rest they stand at 0 or are
// hidden.
static bool anyEditControlsSliding(const QQuickItem* item)
{
    // Children of a hidden item are hidden as well, so the whole branch can be skipped.
    if (!item->isVisible())
        return false;
    if (item->objectName() == QLatin1String("editControls") && item->x() != 0)
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), anyEditControlsSliding);
}

bool HomeWindow::waitAtRest(int timeoutMs) const
{
    return QTest::qWaitFor(
        [this] {
            for (const char* name : {"rootNavigator", "testDetailNavigator"}) {
                // A stack that is not on screen is not found and counts as at rest, so this also
                // works where no detail pane is shown.
                const QQuickItem* stack = find(QString::fromLatin1(name));
                if (stack && stack->property("busy").toBool())
                    return false;
            }
            return !anyEditControlsSliding(app->window()->contentItem());
        },
        timeoutMs);
}

QStringList HomeWindow::detailRoutes() const
{
    return routesOf(find(QStringLiteral("testDetailNavigator")));
}
QStringList HomeWindow::rootRoutes() const
{
    return routesOf(find(QStringLiteral("rootNavigator")));
}

QList<TestPtr> HomeWindow::storedTests() const
{
    // A failed read gives an empty list, just as an empty library does.
    return awaitResult(library.library->getAllTests()).value_or(QList<TestPtr>());
}

QList<QuestionPtr> HomeWindow::storedCards(const QString& testTitle) const
{
    const auto tests = awaitResult(library.library->getAllTests()).value_or(QList<TestPtr>());
    // The first test with the title wins. No match, a failed read and a test without cards all
    // give an empty list.
    for (const TestPtr& test : tests) {
        if (test->title() != testTitle)
            continue;
        QList<QuestionPtr> cards;
        for (const QuestionPtr& card : test->getOrderedQuestions())
            cards.append(card);
        return cards;
    }
    return {};
}

void HomeWindow::typeIntoFocus(const QString& text) const
{
    typeText(app->window(), text);
}

void HomeWindow::pressKey(Qt::Key key) const
{
    QTest::keyClick(app->window(), key);
}

} // namespace rembrix::testing
