#pragma once

#include "app_state.h"
#include "data/library.h"
#include "model/question.h"
#include "model/record.h"
#include "model/test.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace rembrix::testing {

// A library of a test's own in a fresh temporary folder, with an application state over it;
// the program's own library is not touched. Every UI test works on one.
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

    struct Card {
        QString question;
        QString answer;
        QStringList images = {};
    };
    // A new test with these cards, stored and added to the application state, then selected;
    // null when a write failed.
    TestPtr addSelectedTest(const QString& title, const QList<Card>& cards, TestFlags flags = {});
    // A stored run of `test` taken at that local time, `correct` and `incorrect` cards linked.
    bool addRecord(const TestPtr& test, std::int64_t mode, const QDateTime& localTime,
                   const QList<QuestionPtr>& correct, const QList<QuestionPtr>& incorrect);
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

} // namespace rembrix::testing
