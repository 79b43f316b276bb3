/*
 * The constructor starts a thread that polls the FIFOs until the destructor sets m_stop and joins
 * it; m_mutex guards the list shared with waitedOn().
 */
#include "support/fifowatch.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// m_thread is declared last, so all that run() uses exists before it starts.
FifoWatch::FifoWatch(QStringList fifos, std::chrono::milliseconds grace)
    : m_fifos(std::move(fifos))
    , m_grace(grace)
    , m_thread([this] { run(); })
{
}

FifoWatch::~FifoWatch()
{
    m_stop = true;
    m_thread.join();
}

QStringList FifoWatch::waitedOn() const
{
    const std::lock_guard lock(m_mutex);
    return m_waitedOn;
}

void FifoWatch::run()
{
    const auto start = std::chrono::steady_clock::now();
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Looping back rechecks m_stop, so destruction need not wait out the grace period.
        if (std::chrono::steady_clock::now() - start < m_grace)
            continue;
        for (const QString &fifo : m_fifos) {
            // Succeeds only while a reader has the FIFO open.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            // Without O_NONBLOCK, open would block until a reader came, and the destructor's join
            // with it.
            if (fd < 0)
                continue;
            ::close(fd);
            const std::lock_guard lock(m_mutex);
            if (!m_waitedOn.contains(fifo))
                m_waitedOn << fifo;
        }
    }
}

} // namespace testsupport
