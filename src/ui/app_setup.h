#pragma once

#include <QString>

class QQmlApplicationEngine;
class QQmlEngine;

namespace rembrix {

// Makes the family "Smart" resolve to the bundled Japanese font, or to a Japanese-capable
// system font when the bundle is missing. Returns the family that now stands behind "Smart".
QString registerSmartFont();

// Everything a QGuiApplication needs before the first engine: the font, the renderer and the
// controls' style.
void prepareApplication();

// What every engine showing Rembrix QML needs: the module's import path and the icon images.
void prepareEngine(QQmlEngine& engine);

// Prepares the engine and loads the main window into it, as the program starts; a window that
// cannot be created ends the event loop with a failure.
void startMainWindow(QQmlApplicationEngine& engine);

// After the event loop has ended, before the engine goes: finishes the objects still being
// made in the background when the window closed (a page closed while it loaded), so that the
// engine never goes with objects half made. Bounded, so that quitting stays quick.
void finishPendingCreations(QQmlEngine& engine);

// Instead of the main window, when another copy of the program holds the library: a window
// that says so, whose closing ends the event loop. The same words go to standard error.
void startAlreadyRunningNotice(QQmlApplicationEngine& engine);

} // namespace rembrix
