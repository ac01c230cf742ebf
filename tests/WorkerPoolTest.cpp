// SPDX-License-Identifier: MIT
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Parts that take long against a helper's start, so that helpers are still
// inside theirs when the calling thread has done its own: the call returns only
// after them, and their context may go at once (the sanitizer's stack checks).
TEST(WorkerPool, RunAndWaitReturnsOnceEveryPartTakenIsDone)
{
    WorkerPool pool(3);
    constexpr int kParts = 12;
    for (int run = 0; run < 8; ++run) {
        struct Job {
            std::atomic<int> next{0};
            std::atomic<int> done{0};
        } job;
        pool.RunAndWait(
            4,
            [](void* context, int) {
                Job& parts = *static_cast<Job*>(context);
                while (parts.next.fetch_add(1) < kParts) {
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                    parts.done.fetch_add(1);
                }
            },
            &job);
        ASSERT_EQ(job.done.load(), kParts) << "run " << run;
    }
}

} // namespace
