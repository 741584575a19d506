#include "platform/faces/two_threads.h"

#include <exception>
#include <system_error>
#include <thread>

void RunOnTwoThreads(std::size_t count, const std::function<void(std::size_t index, int worker)>& work)
{
    const std::size_t half = count / 2;
    std::exception_ptr helperFailure;
    std::exception_ptr ownFailure;
    std::size_t helped = 0;
    {
        // std::jthread joins when it goes out of scope, so the helper is done before anything it
        // uses goes, whatever this thread does meanwhile.
        std::jthread helper;
        if (half > 0) {
            try {
                helper = std::jthread([&work, &helperFailure, half] {
                    try {
                        for (std::size_t i = 0; i < half; ++i)
                            work(i, 1);
                    } catch (...) {
                        helperFailure = std::current_exception();
                    }
                });
                helped = half;
            } catch (const std::system_error&) {
                // No thread to be had (the system's limit reached): this one does it all.
            }
        }
        try {
            for (std::size_t i = helped; i < count; ++i)
                work(i, 0);
        } catch (...) {
            ownFailure = std::current_exception();
        }
    }
    if (ownFailure)
        std::rethrow_exception(ownFailure);
    if (helperFailure)
        std::rethrow_exception(helperFailure);
}
