#include "engine/parallel.h"

#include <algorithm>

namespace quillmere::engine {

WorkerPool::WorkerPool(int threads)
{
    const int own = std::max(threads, 1) - 1;
    m_workers.reserve(std::size_t(own));
    for (int worker = 0; worker < own; ++worker)
        m_workers.emplace_back([this](const std::stop_token &stop) { serve(stop); });
}

WorkerPool::~WorkerPool()
{
    // All at once rather than one by one as the jthreads go; a stop wakes the wait by itself.
    for (std::jthread &worker : m_workers)
        worker.request_stop();
}

void WorkerPool::Batch::drain()
{
    for (std::size_t index; (index = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
        try {
            call(work, index);
        } catch (...) {
            next.store(count, std::memory_order_relaxed); // hands out nothing more
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    }
}

void WorkerPool::run(std::size_t count, int threads, Call call, const void *work)
{
    const std::lock_guard turn(m_turn);
    Batch batch;
    batch.call = call;
    batch.work = work;
    batch.count = count;
    const std::size_t helpers =
        std::min({std::size_t(std::max(threads, 1)), count, std::size_t(threadCount())}) - (count > 0 ? 1 : 0);
    if (helpers > 0) {
        {
            const std::lock_guard lock(m_mutex);
            batch.openSeats = int(helpers);
            m_batch = &batch;
        }
        if (helpers >= m_workers.size())
            m_wake.notify_all();
        else
            for (std::size_t helper = 0; helper < helpers; ++helper)
                m_wake.notify_one();
    }
    batch.drain();
    if (helpers > 0) {
        // Threads that have not joined yet would find nothing left: they stay asleep.
        std::unique_lock lock(m_mutex);
        batch.openSeats = 0;
        m_batch = nullptr;
        m_done.wait(lock, [&batch] { return batch.working == 0; });
    }
    if (batch.failure)
        std::rethrow_exception(batch.failure);
}

void WorkerPool::serve(const std::stop_token &stop)
{
    std::unique_lock lock(m_mutex);
    while (m_wake.wait(lock, stop, [this] { return m_batch && m_batch->openSeats > 0; })) {
        Batch &batch = *m_batch;
        --batch.openSeats;
        ++batch.working;
        lock.unlock();
        batch.drain();
        lock.lock();
        if (--batch.working == 0)
            m_done.notify_all();
    }
}

} // namespace quillmere::engine
