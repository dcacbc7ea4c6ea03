#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>

namespace rembrix::testing {

// Runs the event loop until `future` is finished or `timeoutMs` have passed, so that
// continuations bound to this thread run; whether it finished. Waits without spinning.
template <typename T>
bool waitUntilFinished(const QFuture<T>& future, int timeoutMs)
{
    if (future.isFinished())
        return true;
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.isFinished();
}

// The result of `future` once it has finished (or its failure, rethrown). A future that does
// not finish in time ends the test program.
template <typename T>
T await(QFuture<T> future, int timeoutMs = 30000)
{
    if (!waitUntilFinished(future, timeoutMs))
        qFatal("A future did not finish in time");
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// The result of `future` once it has finished, or an empty result when it does not finish in
// time: for checks that report the failure themselves.
template <typename T>
T awaitResult(QFuture<T> future, int timeoutMs = 30000)
{
    const bool finished = waitUntilFinished(future, timeoutMs);
    if constexpr (!std::is_void_v<T>)
        return finished ? future.result() : T{};
}

} // namespace rembrix::testing
