// The run's thread pool on its own: every index exactly once, the same threads call after call
// (the ones idle last for a small call), a throwing item, and callers on several threads at once.
#include "engine/parallel.h"

#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace quillmere::engine;

namespace {

// A number per thread that ever ran an item: a pool that started threads anew for each call
// would keep adding numbers (thread ids themselves are reused by the system, these are not).
std::atomic<int> threadsSeen{0};
int threadNumber()
{
    thread_local const int number = threadsSeen.fetch_add(1);
    return number;
}

// Each caller holds its item until `expected` items are in progress at once: returns only if
// that many threads really ran side by side (or gives up after a minute, which the test reports).
class Gathering
{
public:
    explicit Gathering(int expected)
        : m_expected(expected)
    {
    }

    bool arriveAndWait()
    {
        std::unique_lock lock(m_mutex);
        if (++m_arrived == m_expected)
            m_all.notify_all();
        return m_all.wait_for(lock, std::chrono::minutes(1), [this] { return m_arrived >= m_expected; });
    }

private:
    const int m_expected;
    int m_arrived = 0;
    std::mutex m_mutex;
    std::condition_variable m_all;
};

// How often each index was called.
std::vector<int> callCounts(WorkerPool &pool, std::size_t count, int threads)
{
    std::vector<std::atomic<int>> calls(count);
    pool.forEach(count, threads, [&calls](std::size_t index) { calls[index].fetch_add(1); });
    return {calls.begin(), calls.end()};
}

// The numbers of the threads that ran 50 calls of `items` items on as many threads, each item
// held until all of its call's items are in progress at once; *together: every call got there.
std::set<int> gatheredThreadNumbers(WorkerPool &pool, int items, bool *together)
{
    std::set<int> numbers;
    std::mutex numbersMutex;
    *together = true;
    for (int call = 0; call < 50; ++call) {
        Gathering gathering(items);
        std::atomic<int> gathered{0};
        pool.forEach(std::size_t(items), items, [&](std::size_t) {
            gathered += gathering.arriveAndWait() ? 1 : 0;
            const std::lock_guard lock(numbersMutex);
            numbers.insert(threadNumber());
        });
        *together = *together && gathered.load() == items;
    }
    return numbers;
}

} // namespace

class TestWorkerPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyIndexOnce_data()
    {
        QTest::addColumn<int>("poolThreads");
        QTest::addColumn<int>("callThreads");
        QTest::addColumn<int>("count");
        QTest::newRow("one thread") << 1 << 1 << 1000;
        QTest::newRow("eight threads") << 8 << 8 << 1000;
        QTest::newRow("fewer items than threads") << 8 << 8 << 3;
        QTest::newRow("one item") << 8 << 8 << 1;
        QTest::newRow("no item") << 8 << 8 << 0;
        QTest::newRow("call asks for fewer threads") << 8 << 2 << 1000;
        QTest::newRow("call asks for more threads") << 2 << 16 << 1000;
    }

    // Several calls on one pool, as the folders of a run make them.
    void everyIndexOnce()
    {
        QFETCH(int, poolThreads);
        QFETCH(int, callThreads);
        QFETCH(int, count);
        WorkerPool pool(poolThreads);
        QCOMPARE(pool.threadCount(), poolThreads);
        for (int call = 0; call < 20; ++call)
            QCOMPARE(callCounts(pool, std::size_t(count), callThreads), std::vector<int>(std::size_t(count), 1));
    }

    // All eight threads work at once, and call after call they are the same eight.
    void threadsRunSideBySideAndAreReused()
    {
        WorkerPool pool(8);
        const int before = threadsSeen.load();
        bool together = false;
        QCOMPARE(int(gatheredThreadNumbers(pool, 8, &together).size()), 8);
        QVERIFY(together);
        QVERIFY(threadsSeen.load() - before <= 8); // the caller may have had its number already
    }

    // Calls that need two threads keep to the same helper, the one idle last, rather than waking
    // each of the pool's threads in turn.
    void smallCallsKeepToTheSameThreads()
    {
        WorkerPool pool(8);
        bool together = false;
        QCOMPARE(int(gatheredThreadNumbers(pool, 2, &together).size()), 2);
        QVERIFY(together);
    }

    void throwingItem_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("eight threads") << 8;
    }

    // The first exception reaches the caller, no index runs twice, nothing is handed out after
    // the throw on one thread, and the pool serves the next call as before.
    void throwingItem()
    {
        QFETCH(int, threads);
        WorkerPool pool(threads);
        for (int round = 0; round < 10; ++round) {
            std::vector<std::atomic<int>> calls(500);
            bool thrown = false;
            try {
                pool.forEach(calls.size(), threads, [&calls](std::size_t index) {
                    calls[index].fetch_add(1);
                    if (index == 100)
                        throw std::runtime_error("item 100");
                });
            } catch (const std::runtime_error &error) {
                thrown = QByteArray(error.what()) == "item 100";
            }
            QVERIFY(thrown);
            int called = 0;
            for (const std::atomic<int> &count : calls) {
                QVERIFY(count.load() <= 1);
                called += count.load();
            }
            QCOMPARE(calls[100].load(), 1);
            if (threads == 1)
                QCOMPARE(called, 101);
            QCOMPARE(callCounts(pool, 100, threads), std::vector<int>(100, 1));
        }
    }

    // Two callers at once (a run is one caller, but nothing in the pool may assume it): each
    // call still sees every one of its own indexes once.
    void callersTakeTurns()
    {
        WorkerPool pool(4);
        std::atomic<int> wrong{0};
        {
            std::vector<std::jthread> callers;
            callers.reserve(3);
            for (int caller = 0; caller < 3; ++caller) {
                callers.emplace_back([&pool, &wrong] {
                    for (int call = 0; call < 200; ++call) {
                        if (callCounts(pool, 50, 4) != std::vector<int>(50, 1))
                            ++wrong;
                    }
                });
            }
        }
        QCOMPARE(wrong.load(), 0);
    }

    // Without a pool (a preview, a test of one folder) the work runs on the calling thread.
    void withoutPoolOnTheCallingThread()
    {
        std::vector<std::thread::id> ran;
        forEachInParallel(nullptr, 5, 8, [&ran](std::size_t) { ran.push_back(std::this_thread::get_id()); });
        QCOMPARE(ran, std::vector<std::thread::id>(5, std::this_thread::get_id()));
    }
};

QTEST_GUILESS_MAIN(TestWorkerPool)
#include "test_workerpool.moc"
