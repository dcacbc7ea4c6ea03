#include "first_start.h"

#include <QAbstractItemModel>
#include <QTest>

namespace rembrix::testing {

namespace {

QQuickItem* waitFor(MainWindowHarness& app, const QString& objectName)
{
    QQuickItem* item = nullptr;
    if (!QTest::qWaitFor([&] { return (item = app.find(objectName)) != nullptr; }, 10000))
        return nullptr;
    return item;
}

// Every visible "date count" line under `item`, in the order of the visual tree.
void collectLines(QQuickItem* item, QStringList& result)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == QLatin1String("recordView")) {
        result << textOf(findItem(item, QStringLiteral("recordDate"))) + " "
                + textOf(findItem(item, QStringLiteral("recordCount")));
        return;
    }
    for (QQuickItem* child : item->childItems())
        collectLines(child, result);
}

QStringList lines(QQuickItem* column)
{
    QStringList result;
    collectLines(column, result);
    return result;
}

} // namespace

LibraryAsShown readLibraryAsShown(MainWindowHarness& app)
{
    LibraryAsShown shown;
    QQuickItem* list = waitFor(app, QStringLiteral("testList"));
    QQuickItem* cards = waitFor(app, QStringLiteral("cardList"));
    if (!list || !cards)
        return shown;
    // The home page lists the tests, then the first test's page slides into the detail pane.
    QObject* home = app.find(QStringLiteral("homePage"))->findChild<QObject*>(QStringLiteral("homePageModel"));
    if (!QTest::qWaitFor([&] { return home && home->property("status").toString() == QLatin1String("Loaded"); }, 10000))
        return shown;
    QTest::qWait(1500);
    for (int row = 0; QQuickItem* item = findItem(list, QStringLiteral("testRow%1").arg(row)); ++row)
        shown.titles << textOf(findItem(item, QStringLiteral("listingTitle")));
    for (int row = 0; QQuickItem* item = findItem(cards, QStringLiteral("cardRow%1").arg(row)); ++row)
        shown.cards << textOf(findItem(item, QStringLiteral("cardText")));

    click(app.find(QStringLiteral("statsButton")));
    QQuickItem* full = waitFor(app, QStringLiteral("statsColumnFull"));
    QQuickItem* lives = waitFor(app, QStringLiteral("statsColumnLives"));
    // A library without runs shows no lines at all: the wait then only runs out, and the
    // caller compares the empty lists.
    static_cast<void>(QTest::qWaitFor([&] { return !lines(full).isEmpty() || !lines(lives).isEmpty(); }, 5000));
    shown.fullRuns = lines(full);
    shown.livesRuns = lines(lives);
    return shown;
}

} // namespace rembrix::testing
