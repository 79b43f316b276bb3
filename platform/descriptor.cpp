/*
 * Closes descriptors at scope end, names them as /proc paths and writes whole buffers through
 * them.
 */
#include "platform/descriptor.h"

#include <QStringBuilder>

#include <cerrno>
#include <unistd.h>

namespace quillmere::platform {

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray descriptorPath(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

int writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        // Each pass starts where the last one stopped: of 10 bytes with 4 taken, the next call
        // offers 6 from offset 4.
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += written;
    }
    return 0;
}

} // namespace quillmere::platform
