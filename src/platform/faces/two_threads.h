#pragma once

#include <cstddef>
#include <functional>

// Runs work(index, worker) for every index below count: the first half of the indexes on a second thread
// (worker 1), the rest on the calling one (worker 0), so that each worker may use things of its own. When
// no second thread can be started, the calling thread does every index as worker 0. A worker that throws
// stops there. Returns once both are done, also when either throws; then the exception is thrown again on
// the calling thread (the calling thread's own when both threw).
void RunOnTwoThreads(std::size_t count, const std::function<void(std::size_t index, int worker)>& work);
