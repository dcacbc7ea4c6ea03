/*
 * Runs queued tasks on one thread, with a single spare place for a task that waits for idleness.
 * Callers change the shared state under the mutex and then wake the worker, which takes a task
 * under the lock but runs it unlocked, so tasks may post more.
 */
#include "serial_executor.h"

namespace rembrix {

SerialExecutor::SerialExecutor() : thread_([this] { work(); })
{
}

SerialExecutor::~SerialExecutor()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialExecutor::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialExecutor::runWhenQuiet(std::function<void()> task, std::chrono::milliseconds quiet)
{
    {
        std::lock_guard lock(mutex_);
        quietTask_ = std::move(task);
        quiet_ = quiet;
    }
    wake_.notify_one();
}

void SerialExecutor::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            const auto hasWork = [this] { return stopping_ || !tasks_.empty(); };
            if (quietTask_) {
                // A timeout means nothing arrived for `quiet_`; the swap also empties the place,
                // so the task runs once.
                if (!wake_.wait_for(lock, quiet_, hasWork))
                    std::swap(task, quietTask_);
            } else {
                wake_.wait(lock, hasWork);
            }
            if (!task) {
                // Reached only when stopping; a quiet task still waiting is dropped.
                if (tasks_.empty())
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
        }
        task();
    }
}

} // namespace rembrix
