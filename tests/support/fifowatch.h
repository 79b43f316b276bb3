#pragma once

// FIFOs put where a program expects its own files, and a watch that releases any reader left
// waiting on one, so a test of "never waits" fails in seconds instead of hanging.
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace testsupport {

// Creates a FIFO (mode 0600) at the path; false when it could not be made.
bool makeFifo(const QString &path);

class FifoWatch final
{
public:
    // After the grace period, every FIFO that some process holds open for reading is opened
    // for writing and closed at once: the reader gets an end of file and goes on, and the
    // FIFO is recorded as waited on.
    explicit FifoWatch(QStringList fifos, std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    ~FifoWatch();
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    QStringList waitedOn() const;

private:
    void run();

    QStringList m_fifos;
    std::chrono::milliseconds m_grace;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QStringList m_waitedOn;
    std::thread m_thread;
};

} // namespace testsupport
