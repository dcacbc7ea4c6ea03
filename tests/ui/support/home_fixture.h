#pragma once

#include "support/scratch_library.h"
#include "support/ui_harness.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

namespace rembrix::testing {

using SeedCard = ScratchLibrary::Card;

struct SeedTest {
    QString title;
    QList<SeedCard> cards = {};
};

// The main window over a library of its own, seeded with tests and cards.
class HomeWindow {
public:
    explicit HomeWindow(const QList<SeedTest>& tests = {});

    ScratchLibrary library;
    std::unique_ptr<MainWindowHarness> app;

    // Opens the window (after seeding) and waits for the tests to load.
    bool open();

    QQuickItem* find(const QString& objectName) const { return app->find(objectName); }
    // Waits for a visible item of that name.
    QQuickItem* waitFor(const QString& objectName, int timeoutMs = 5000) const;
    // Waits until no visible item has that name.
    bool waitGone(const QString& objectName, int timeoutMs = 5000) const;
    bool clickItem(const QString& objectName, int timeoutMs = 5000) const;
    // Clicks a visible item of that name inside `within`.
    bool clickIn(QQuickItem* within, const QString& objectName) const;

    // The delegate of that position in the named list, made visible first.
    QQuickItem* row(const QString& listName, int position) const;
    QObject* pageModel(const QString& name) const;
    // Waits until neither the window's stack nor the detail pane's is moving a page.
    bool waitAtRest(int timeoutMs = 5000) const;
    // Route names on the detail pane's stack.
    QStringList detailRoutes() const;
    QStringList rootRoutes() const;

    // What the store holds now, read back as new objects.
    QList<TestPtr> storedTests() const;
    QList<QuestionPtr> storedCards(const QString& testTitle) const;

    void typeIntoFocus(const QString& text) const;
    void pressKey(Qt::Key key) const;
};

} // namespace rembrix::testing
