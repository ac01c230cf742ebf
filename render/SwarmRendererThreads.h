// SPDX-License-Identifier: MIT
#pragma once

// The picture of the swarm drawn by several threads at once, in bands of rows,
// each band by one thread: the same pixels as RenderSwarm. For a window whose
// step has just run on that many threads, so that the other cores are free.

#include "SwarmRenderer.h"

class WorkerPool;

// As RenderSwarm, on up to `threads` threads of `pool` (the process's pool when
// null).
void RenderSwarmOnThreads(int threads, PixelBuffer& target, const CanvasView& canvas, const Particle* particles,
                          int count, int hover, int drag, int dotSize, WorkerPool* pool = nullptr);
