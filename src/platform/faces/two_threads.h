#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// A second thread kept for the work of its owner, which splits each batch of work with it. Made at the first
// batch with work for two, and kept until the object goes, so that batches do not pay for a new thread each.
class TwoThreads {
public:
    TwoThreads() = default;
    ~TwoThreads();
    TwoThreads(const TwoThreads&) = delete;
    TwoThreads& operator=(const TwoThreads&) = delete;

    // Runs work(index, worker) for every index below count: the first half of the indexes on the second
    // thread (worker 1), the rest on the calling one (worker 0), so that each worker may use things of its
    // own. When no second thread can be had, the calling thread does every index as worker 0. A worker that
    // throws stops there. Returns once both are done, also when either throws; then the exception is thrown
    // again on the calling thread (the calling thread's own when both threw). One batch at a time.
    void run(std::size_t count, const std::function<void(std::size_t index, int worker)>& work);

private:
    // With the guard held: whether the second thread is there, started now if need be.
    bool started();
    void serve();

    std::mutex m_guard;
    std::condition_variable m_changed;
    std::thread m_thread;
    bool m_cannotStart = false;
    bool m_stopping = false;
    // The batch the second thread is given, while it is at it.
    const std::function<void(std::size_t, int)>* m_work = nullptr;
    std::size_t m_count = 0;
    std::exception_ptr m_failure;
};
