#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace quillmere::engine {

// Calls work(i) once for every i below count, on up to `threads` threads (the calling thread is
// one of them), and returns when every call has returned. Indexes are handed out one at a time,
// so a slow item never holds up the others.
template <typename Work>
void forEachInParallel(std::size_t count, int threads, const Work &work)
{
    std::atomic<std::size_t> next{0};
    const auto drain = [&] {
        for (std::size_t index; (index = next.fetch_add(1, std::memory_order_relaxed)) < count;)
            work(index);
    };
    const std::size_t helpers = std::min<std::size_t>(std::size_t(std::max(threads, 1)), count);
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    for (std::size_t helper = 1; helper < helpers; ++helper)
        pool.emplace_back(drain);
    drain();
} // the pool joins here

} // namespace quillmere::engine
