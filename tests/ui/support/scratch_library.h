#pragma once

#include "app_state.h"
#include "data/library.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace rembrix::testing {

// A library of a test's own in a fresh temporary folder, with an application state over it;
// the program's own library is not touched.
struct ScratchLibrary {
    QTemporaryDir documents;
    std::unique_ptr<Library> library;
    std::unique_ptr<AppState> state;

    ScratchLibrary() { reopen(); }
    ~ScratchLibrary() { close(); }

    // A new library and state over the same folder, as after a restart of the program.
    void reopen()
    {
        close();
        library = std::make_unique<Library>([path = documents.path()] { return path; }, QStringLiteral("default"));
        state = std::make_unique<AppState>(*library);
    }

    // Answers still under way reach their pages before the library goes: the store works
    // through its requests in order, so once a last read is answered every earlier one is.
    void close();

    QString filePath(const QString& name) const { return QDir(documents.path()).filePath(name); }
};

// Runs the event loop until `future` has finished and gives its result.
template <typename T>
T awaitResult(QFuture<T> future, int timeoutMs = 30000)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    if constexpr (!std::is_void_v<T>)
        return future.isFinished() ? future.result() : T{};
}

inline void ScratchLibrary::close()
{
    // Work still under way reports to the state through queued calls: it all ends first, or
    // a chain would be cut while its next step waits for the state that is gone.
    for (int round = 0; library && round < 4; ++round) {
        if (state)
            state->finishBackups();
        awaitResult(library->getAllTests());
        QCoreApplication::processEvents();
    }
    state.reset();
    library.reset();
}

} // namespace rembrix::testing
