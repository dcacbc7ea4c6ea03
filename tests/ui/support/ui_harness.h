#pragma once

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace rembrix {
class StackNavigator;
}

namespace rembrix::testing {

struct ScratchLibrary;

// The real main window, loaded as the program loads it. Given an application state (an
// AppState over a library of the test's own), every page uses it; without one the window gets
// an empty library of its own, so that no test reaches the documents folder of whoever runs it.
class MainWindowHarness {
public:
    explicit MainWindowHarness(QObject* appState = nullptr);
    ~MainWindowHarness();

    bool loaded() const { return window_ != nullptr; }
    QQuickWindow* window() const { return window_; }
    QQmlApplicationEngine& engine() { return *engine_; }

    // The first item with that objectName, searched through the visual tree (so popups in the
    // overlay are found too); nullptr if none is visible under that name.
    QQuickItem* find(const QString& objectName, bool visibleOnly = true) const;
    // The window's stack of pages, its navigator and the page on top of it.
    QQuickItem* rootStack() const { return find(QStringLiteral("rootNavigator")); }
    StackNavigator* rootNavigator() const;
    QQuickItem* currentPage() const;

    template <typename T>
    T* object(const QString& objectName) const
    {
        return window_ ? window_->findChild<T*>(objectName) : nullptr;
    }

private:
    std::unique_ptr<ScratchLibrary> ownLibrary_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};

// Points HOME, and the settings folder under it, at `home`, so that nothing a test does reaches
// the documents folder of whoever runs it; then prepares the application as the program does.
void prepareApplicationIn(const QTemporaryDir& home);

QQuickItem* findItem(QQuickItem* root, const QString& objectName, bool visibleOnly = true);

// Clicks the middle of an item, in window coordinates.
void click(QQuickItem* item);
// The item's rectangle in window coordinates.
QRectF rectInWindow(const QQuickItem* item);

// Waits until no button in the window is locked after a tap (a locked button ignores taps,
// so that a double click cannot run its action twice).
bool waitForButtonsToUnlock(QQuickWindow* window, int timeoutMs = 2000);

// Types text into the window's focus item, one key event per character (any script).
void typeText(QWindow* window, const QString& text);

// The rows of a table whose one column, "key", is each key that confirms a line: Return and
// the keypad's Enter.
void addEnterKeyRows();

// Text of a Text-like item (its "text" property).
QString textOf(const QQuickItem* item);

} // namespace rembrix::testing
