#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace quillmere::engine {

// The threads of one run, started once and reused by every folder and every tree level: a job of
// many small folders would otherwise spend its time starting and joining threads. The thread that
// calls forEach() always works as well, so a pool of n threads starts n - 1 of its own. A batch
// calls on the threads that went idle last: a job of small folders keeps the same few threads busy
// (their caches warm, their cores awake) instead of waking every thread of a large pool in turn.
class WorkerPool final
{
public:
    explicit WorkerPool(int threads);
    // Stops the idle threads and joins them; never call it while forEach() runs.
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // The calling thread included.
    int threadCount() const { return int(m_workers.size()) + 1; }

    // Calls work(i) once for every i below count on up to `threads` threads (at most
    // threadCount()), the calling thread among them, and returns when every call has returned.
    // Indexes are handed out one at a time, so a slow item never holds up the others. When a call
    // throws, no further index is handed out, the calls under way finish, and the first exception
    // is thrown here. Calls from several threads take their turn, one at a time.
    template <typename Work>
    void forEach(std::size_t count, int threads, const Work &work)
    {
        run(count, threads, &callWork<Work>, &work);
    }

private:
    using Call = void (*)(const void *work, std::size_t index);

    template <typename Work>
    static void callWork(const void *work, std::size_t index)
    {
        (*static_cast<const Work *>(work))(index);
    }

    struct Batch {
        Call call = nullptr;
        const void *work = nullptr;
        std::size_t count = 0;
        std::atomic<std::size_t> next{0};
        std::atomic<int> working{0}; // pool threads inside drain(), counted in under m_mutex
        std::exception_ptr failure;
        std::mutex failureMutex;

        void drain();
    };

    // One pool thread's place: the batch it is asked to join, and its own wake-up.
    struct Seat {
        std::condition_variable_any wake;
        Batch *batch = nullptr; // under m_mutex
    };

    void run(std::size_t count, int threads, Call call, const void *work);
    void serve(Seat &seat, const std::stop_token &stop);

    std::mutex m_turn; // one batch at a time
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::unique_ptr<Seat>> m_seats;
    std::vector<Seat *> m_idle;   // under m_mutex; the one idle last at the back
    std::vector<Seat *> m_called; // the seats asked to join the batch under way; under m_turn
    std::vector<std::jthread> m_workers;
};

// The cores a run's threads are counted against: those the process may use, taken as 2 to 16.
int machineCores();

// forEach on the pool, or on the calling thread alone where there is none.
template <typename Work>
void forEachInParallel(WorkerPool *pool, std::size_t count, int threads, const Work &work)
{
    if (pool && threads > 1 && count > 1) {
        pool->forEach(count, threads, work);
        return;
    }
    for (std::size_t index = 0; index < count; ++index)
        work(index);
}

} // namespace quillmere::engine
