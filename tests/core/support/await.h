#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>

namespace rembrix::testing {

// Spins the event loop until `future` is finished, so that continuations bound to this
// thread run, then gives its result (or rethrows its failure).
template <typename T>
T await(QFuture<T> future, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished()) {
        if (deadline.hasExpired())
            qFatal("A future did not finish in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

} // namespace rembrix::testing
