#pragma once

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QObject>

#include <type_traits>
#include <utility>

namespace rembrix {

// Runs `handle` with the finished future itself on the owner's thread, unless the owner is
// gone by then.
template <typename T, typename Handle>
void afterFinished(QObject* owner, QFuture<T> future, Handle handle)
{
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, handle = std::move(handle)]() mutable {
        watcher->deleteLater();
        handle(watcher->future());
    });
    watcher->setFuture(std::move(future));
}

// Runs `handle` with the future's result on the owner's thread once the future has finished,
// unless the owner is gone by then: a page closed while the store still works must not be
// called back. A future that ends without a result hands over a default value (false, no list).
template <typename T, typename Handle>
void whenFinished(QObject* owner, QFuture<T> future, Handle handle)
{
    afterFinished(owner, std::move(future), [handle = std::move(handle)](const QFuture<T>& done) mutable {
        if constexpr (std::is_void_v<T>)
            handle();
        else
            handle(done.resultCount() > 0 ? done.result() : T{});
    });
}

// Like whenFinished, but the handle runs even when the page that started the work has gone:
// for writes, whose failure must always reach the user and be undone on screen. The handle
// must not touch the page except through a QPointer.
template <typename T, typename Handle>
void whenFinishedEvenIfGone(QFuture<T> future, Handle handle)
{
    whenFinished(QCoreApplication::instance(), std::move(future), std::move(handle));
}

} // namespace rembrix
