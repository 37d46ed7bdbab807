/*
 * Runs posted jobs on a fixed set of threads that share one queue under a mutex. post appends and
 * wakes one thread; each thread takes the front job and runs it outside the lock; stop sets the
 * flag, empties the queue and joins every thread.
 */
#include "tools/devserver/WorkerPool.h"

namespace devserver {

WorkerPool::WorkerPool(std::size_t threads) {
    // Asking for zero threads still makes one.
    for (std::size_t i = 0; i < (threads == 0 ? 1 : threads); ++i)
        threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    stop();
}

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void WorkerPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    ready_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace devserver
