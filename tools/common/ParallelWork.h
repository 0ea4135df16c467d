#pragma once

#include <cstddef>
#include <functional>

// Runs work (i) for every i in [0, count) on all cores, items handed out in
// order as threads become free. progress (fraction done) is called after each
// item, one call at a time.
void forEachInParallel (std::size_t count, const std::function<void (std::size_t)>& work,
                        const std::function<void (double)>& progress = {});
