#include "engine/parallel.h"

#include <QThread>

#include <algorithm>
#include <thread>

namespace quillmere::engine {

int machineCores()
{
    // Those the process may run on (a CPU set or affinity narrows them), read once: each call
    // asks the kernel.
    static const int cores = std::clamp(QThread::idealThreadCount(), 2, 16);
    return cores;
}

WorkerPool::WorkerPool(int threads)
{
    const int own = std::max(threads, 1) - 1;
    m_seats.reserve(std::size_t(own));
    m_idle.reserve(std::size_t(own));
    m_called.reserve(std::size_t(own));
    m_workers.reserve(std::size_t(own));
    for (int worker = 0; worker < own; ++worker) {
        m_seats.push_back(std::make_unique<Seat>());
        m_idle.push_back(m_seats.back().get());
    }
    for (const std::unique_ptr<Seat> &seat : m_seats)
        m_workers.emplace_back([this, &seat = *seat](const std::stop_token &stop) { serve(seat, stop); });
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
            while (m_called.size() < helpers && !m_idle.empty()) {
                Seat *seat = m_idle.back();
                m_idle.pop_back();
                seat->batch = &batch;
                m_called.push_back(seat);
            }
        }
        for (Seat *seat : m_called)
            seat->wake.notify_one();
    }
    batch.drain();
    if (!m_called.empty()) {
        // Threads that have not joined yet would find nothing left: they stay asleep.
        std::unique_lock lock(m_mutex);
        for (Seat *seat : m_called) {
            if (seat->batch == &batch) {
                seat->batch = nullptr;
                m_idle.push_back(seat);
            }
        }
        m_called.clear();
        // The helpers are on their last items: a short wait on this core beats being woken.
        if (batch.working.load(std::memory_order_acquire) != 0) {
            lock.unlock();
            for (int turn = 0; turn < 64 && batch.working.load(std::memory_order_acquire) != 0; ++turn)
                std::this_thread::yield();
            lock.lock();
        }
        m_done.wait(lock, [&batch] { return batch.working.load(std::memory_order_acquire) == 0; });
    }
    if (batch.failure)
        std::rethrow_exception(batch.failure);
}

void WorkerPool::serve(Seat &seat, const std::stop_token &stop)
{
    std::unique_lock lock(m_mutex);
    while (seat.wake.wait(lock, stop, [&seat] { return seat.batch != nullptr; })) {
        Batch &batch = *seat.batch;
        seat.batch = nullptr;
        batch.working.fetch_add(1, std::memory_order_relaxed);
        m_idle.push_back(&seat);
        lock.unlock();
        batch.drain();
        // The batch's last use here: its caller may return the moment it sees no one working.
        const bool last = batch.working.fetch_sub(1, std::memory_order_acq_rel) == 1;
        lock.lock();
        if (last)
            m_done.notify_all();
    }
}

} // namespace quillmere::engine
