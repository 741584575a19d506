#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/faces/two_threads.h"

// Every index is done once, the first half by the second worker on a thread of its own, the same thread for
// every batch.
TEST(TwoThreads, DoesEveryIndexOnceSplitBetweenTwoThreadsKeptForEveryBatch)
{
    TwoThreads threads;
    // How many batches each helping thread has served, counted on the thread itself: a thread made anew
    // starts again from none, even where the system gives it the identity of one gone before.
    static thread_local int batchesServed = 0;
    int helpedBatches = 0;
    int servedByLast = 0;
    for (const std::size_t count : {0, 1, 2, 7, 3, 7}) {
        SCOPED_TRACE(count);
        std::vector<int> workerOf(count, -1);
        std::vector<std::thread::id> threadOf(count);
        threads.run(count, [&](std::size_t index, int worker) {
            workerOf[index] = worker;
            threadOf[index] = std::this_thread::get_id();
            if (worker == 1 && index == 0)
                servedByLast = ++batchesServed;
        });
        helpedBatches += count / 2 > 0;
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(workerOf[i], i < count / 2 ? 1 : 0) << i;
            EXPECT_EQ(threadOf[i] == std::this_thread::get_id(), i >= count / 2) << i;
        }
    }
    EXPECT_EQ(servedByLast, helpedBatches) << "one second thread for all the batches";
}

// A worker that throws stops; the other finishes; the exception reaches the caller after both are done.
TEST(TwoThreads, AnExceptionOnEitherThreadReachesTheCallerAfterBothAreDone)
{
    TwoThreads threads;
    for (const int failing : {0, 1, 0}) {
        SCOPED_TRACE(failing);
        std::atomic<int> done[2] = {0, 0};
        const auto run = [&] {
            threads.run(8, [&](std::size_t index, int worker) {
                if (worker == failing && (index == 1 || index == 5))
                    throw std::runtime_error("worker failed");
                ++done[worker];
            });
        };
        EXPECT_THROW(run(), std::runtime_error);
        EXPECT_EQ(done[failing].load(), 1) << "the failing worker stopped at its second index";
        EXPECT_EQ(done[1 - failing].load(), 4) << "the other finished its half";
    }
}
