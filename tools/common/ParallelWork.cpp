/*
 * Spreads work over the calling thread plus hardware_concurrency() - 1 helper threads, which share
 * an atomic counter from which each takes the next index. The done count and every progress call
 * run under one mutex.
 */
#include "ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

void forEachInParallel (std::size_t count, const std::function<void (std::size_t)>& work,
                        const std::function<void (double)>& progress)
{
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    std::mutex progressLock;

    const auto worker = [&]
    {
        // Fetch-and-increment hands each index to exactly one thread; indices at or past count end
        // the loop.
        for (auto i = next++; i < count; i = next++)
        {
            work (i);

            const std::scoped_lock lock (progressLock);
            ++done;
            if (progress)
                progress (static_cast<double> (done) / static_cast<double> (count));
        }
    };

    std::vector<std::thread> helpers;
    // hardware_concurrency() may report 0; the max with 1 then leaves the caller working alone.
    for (auto n = std::max (1u, std::thread::hardware_concurrency()); n > 1; --n)
        helpers.emplace_back (worker);
    worker();
    for (auto& helper : helpers)
        helper.join();
}
