// SPDX-License-Identifier: MIT
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Parts long against a helper's start: helpers are still inside theirs when the
// calling thread has done its own, and the call must wait for them.
TEST(WorkerPool, RunAndWaitReturnsOnceEveryPartTakenIsDone)
{
    WorkerPool pool(3);
    struct Parts { std::atomic<int> next{0}, done{0}; };
    for (int run = 0; run < 8; ++run) {
        Parts parts;
        pool.RunAndWait(4, [](void* context, int) {
            for (Parts& p = *static_cast<Parts*>(context); p.next.fetch_add(1) < 12; p.done.fetch_add(1))
                std::this_thread::sleep_for(std::chrono::microseconds(300));
        }, &parts);
        ASSERT_EQ(parts.done.load(), 12) << "run " << run;
    }
}
