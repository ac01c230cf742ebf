// SPDX-License-Identifier: MIT
#include "SwarmRendererThreads.h"

#include "WorkerPool.h"

#include <algorithm>
#include <atomic>

namespace {

// Bands per thread: each band looks at every particle for the discs in its
// rows, so few bands, but more than one each, as the discs may crowd into some
// of the rows.
constexpr int kBandsEach = 2;

// Below this many pixels the picture is drawn on one thread. Measured at 1000
// particles on two threads: the window's canvas at its start (511 x 458) took
// 45 against 52 microseconds, and a frame with it no less than before; 511 x
// 1080 took 60 against 91, 1920 x 1080 189 against 361.
constexpr long long kThreadsFromPixels = 512 * 1024;

struct Bands {
    PixelBuffer* target;
    const CanvasView* canvas;
    const Particle* particles;
    int count, hover, drag, dotSize;
    int bands, rows;
    std::atomic<int> next{0};
};

void DrawBands(void* context, int /*thread*/)
{
    Bands& job = *static_cast<Bands*>(context);
    for (int band; (band = job.next.fetch_add(1, std::memory_order_relaxed)) < job.bands;)
        RenderSwarmRows(*job.target, *job.canvas, job.particles, job.count, job.hover, job.drag, job.dotSize,
                        band * job.rows, (band + 1) * job.rows);
}

} // namespace

void RenderSwarmOnThreads(int threads, PixelBuffer& target, const CanvasView& canvas, const Particle* particles,
                          int count, int hover, int drag, int dotSize, WorkerPool* pool)
{
    WorkerPool& workers = pool != nullptr ? *pool : WorkerPool::Instance();
    threads = std::min(threads, workers.MaxThreads());
    const long long pixels = static_cast<long long>(std::max(target.width, 0)) * std::max(target.height, 0);
    if (threads <= 1 || pixels < kThreadsFromPixels) {
        RenderSwarm(target, canvas, particles, count, hover, drag, dotSize);
        return;
    }
    const int bands = std::min(threads * kBandsEach, target.height);
    const int rows = (target.height + bands - 1) / bands;
    Bands job{&target, &canvas, particles, count, hover, drag, dotSize, (target.height + rows - 1) / rows, rows};
    workers.RunAndWait(threads, DrawBands, &job);
}
