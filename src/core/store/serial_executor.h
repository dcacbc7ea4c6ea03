#pragma once

#include <QFuture>
#include <QPromise>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace rembrix {

// One worker thread that runs tasks one after another in the order they were posted.
// The store's connection lives on it, so writes keep their order.
class SerialExecutor {
public:
    SerialExecutor();
    ~SerialExecutor(); // finishes the tasks already posted, then joins
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    // Runs `task` on the worker; its result or exception arrives through the future.
    template <typename Task>
    auto run(Task task) -> QFuture<std::invoke_result_t<Task>>
    {
        using Result = std::invoke_result_t<Task>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        post([promise, task = std::move(task)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    task();
                } else {
                    promise->addResult(task());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // Runs `task` once the worker has had nothing else to do for `quiet`; a later request
    // replaces an earlier one that has not run yet. Housekeeping that can wait goes here,
    // so that it never delays work that somebody is waiting for.
    void runWhenQuiet(std::function<void()> task, std::chrono::milliseconds quiet);

private:
    void post(std::function<void()> task);
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::function<void()> quietTask_;
    std::chrono::milliseconds quiet_{0};
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace rembrix
