/*
 * One mutex and one condition variable serve both directions: run() posts a batch by setting
 * m_work, serve() clears it when its half is done, and each side waits on that pointer. The work
 * itself runs with the guard released, so the two halves overlap. The second thread borrows the
 * caller's function object, so run() may not leave before m_work is null again.
 */
#include "platform/faces/two_threads.h"

#include <system_error>
#include <utility>

TwoThreads::~TwoThreads()
{
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        // Set under the guard, or serve() could test its condition, miss the change and sleep
        // through the notification.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool TwoThreads::started()
{
    if (m_thread.joinable())
        return true;
    if (m_cannotStart)
        return false;
    try {
        // The new thread blocks on m_guard until run() has posted the batch and let go.
        m_thread = std::thread([this] { serve(); });
        return true;
    } catch (const std::system_error&) {
        m_cannotStart = true; // no thread to be had (the system's limit reached): the owner's does it all
        return false;
    }
}

void TwoThreads::serve()
{
    std::unique_lock<std::mutex> lock(m_guard);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || m_work; });
        // Work is looked at before stopping: a posted batch is still finished.
        if (!m_work)
            return;
        const auto* const work = m_work;
        const std::size_t count = m_count;
        lock.unlock();
        std::exception_ptr failure;
        try {
            for (std::size_t i = 0; i < count; ++i)
                (*work)(i, 1);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_failure = failure;
        m_work = nullptr;
        m_changed.notify_all();
    }
}

void TwoThreads::run(std::size_t count, const std::function<void(std::size_t index, int worker)>& work)
{
    // For count 5, half is 2: indexes 0 and 1 go to the second thread, 2 to 4 stay here. A count
    // of 1 starts no thread.
    const std::size_t half = count / 2;
    std::size_t helped = 0;
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (half > 0 && started()) {
            m_work = &work;
            m_count = half;
            m_failure = nullptr;
            helped = half;
        }
    }
    if (helped > 0)
        m_changed.notify_all();
    std::exception_ptr ownFailure;
    try {
        for (std::size_t i = helped; i < count; ++i)
            work(i, 0);
    } catch (...) {
        ownFailure = std::current_exception();
    }
    std::exception_ptr helperFailure;
    if (helped > 0) {
        // Whatever this thread did, the second is done with the batch before anything it uses goes.
        std::unique_lock<std::mutex> lock(m_guard);
        m_changed.wait(lock, [this] { return !m_work; });
        helperFailure = std::exchange(m_failure, nullptr);
    }
    if (ownFailure)
        std::rethrow_exception(ownFailure);
    if (helperFailure)
        std::rethrow_exception(helperFailure);
}
