/*
 * Loads the program's main QML window over a given library or one of its own, and holds the free
 * functions that find items, click, type and wait for button locks. Item searches go through
 * findItem(), which walks the visual tree depth first. Clicks and keys are delivered as events to
 * the window, so they take the same path as a user's input. When loading fails the window stays
 * null, and the harness's lookups then return null.
 */
#include "ui_harness.h"

#include "app_setup.h"
#include "stack_navigator.h"
#include "support/scratch_library.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

namespace rembrix::testing {

MainWindowHarness::MainWindowHarness(QObject* appState) : engine_(std::make_unique<QQmlApplicationEngine>())
{
    prepareEngine(*engine_);
    if (!appState) {
        // The harness keeps ownership; the window only gets the pointer.
        ownLibrary_ = std::make_unique<ScratchLibrary>();
        appState = ownLibrary_->state.get();
    }
    // Initial properties reach the root object while it is being created, so they have to be set
    // before load().
    engine_->setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(appState)}});
    engine_->load(QUrl(QStringLiteral("qrc:/Rembrix/qml/Main.qml")));
    // A failed load shows only as an empty list of root objects.
    if (!engine_->rootObjects().isEmpty())
        window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    // Neither this timeout nor the next one fails the load: loaded() stays true, and the caller's
    // own lookups show what is missing.
    if (window_ && !QTest::qWaitForWindowExposed(window_))
        qWarning("the main window was never exposed");
    // The home page loads the tests first; a window closed while its library is still
    // answering would leave the answer nowhere to go.
    if (window_
        && !QTest::qWaitFor(
            [this] { return find(QStringLiteral("listingPanel")) || find(QStringLiteral("homeErrorPage")); }, 10000))
        qWarning("the home page never finished loading");
}

// The window goes before the library its pages use.
MainWindowHarness::~MainWindowHarness()
{
    // The engine owns its root objects, so this destroys the window, while `ownLibrary_` lives
    // until the destructor's body has ended.
    engine_.reset();
}

void prepareApplicationIn(const QTemporaryDir& home)
{
    // Both variables are set first, so that the preparation already sees the temporary folder.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    prepareApplication();
}

QQuickItem* MainWindowHarness::find(const QString& objectName, bool visibleOnly) const
{
    // Starting from the content item's parent, where there is one, also covers the content item's
    // siblings.
    return window_
        ? findItem(window_->contentItem()->parentItem() ? window_->contentItem()->parentItem() : window_->contentItem(),
                   objectName, visibleOnly)
        : nullptr;
}

StackNavigator* MainWindowHarness::rootNavigator() const
{
    const QQuickItem* stack = rootStack();
    return stack ? stack->property("navigator").value<StackNavigator*>() : nullptr;
}

QQuickItem* MainWindowHarness::currentPage() const
{
    const QQuickItem* stack = rootStack();
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QQuickItem* findItem(QQuickItem* root, const QString& objectName, bool visibleOnly)
{
    // A hidden item hides its children too, so ending the branch here misses nothing visible.
    if (!root || (visibleOnly && !root->isVisible()))
        return nullptr;
    // An item is tested before its children, so the outermost match in a branch wins.
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, objectName, visibleOnly))
            return found;
    return nullptr;
}

QRectF rectInWindow(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void click(QQuickItem* item)
{
    // An unscaled item of 100 by 40 at (20, 10) is clicked at (70, 30). The item must be in a
    // window.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

static bool anyButtonLocked(const QQuickItem* item)
{
    // A button's `_isReady` is false from its tap until its lock runs out.
    const QVariant ready = item->property("_isReady");
    // Items without the property give an invalid value and are passed over. Visibility is not
    // checked, so a hidden locked button counts as well.
    if (ready.isValid() && !ready.toBool())
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), anyButtonLocked);
}

bool waitForButtonsToUnlock(QQuickWindow* window, int timeoutMs)
{
    QQuickItem* root = window->contentItem();
    if (root->parentItem())
        root = root->parentItem();
    return QTest::qWaitFor([root] { return !anyButtonLocked(root); }, timeoutMs);
}

void typeText(QWindow* window, const QString& text)
{
    for (const QChar character : text) {
        // Only the text is carried, not a key code, so handlers that look for a certain key do not
        // react; a real key press is needed for those.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    }
}

void addEnterKeyRows()
{
    // The column has to exist before rows are added, and each row's value must have its type.
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
}

QString textOf(const QQuickItem* item)
{
    // A null item gives an empty string, the same as an item without text.
    return item ? item->property("text").toString() : QString();
}

} // namespace rembrix::testing
