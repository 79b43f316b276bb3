#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace quillmere::platform {

// Owns a file descriptor and closes it whatever way the scope ends.
class Descriptor final
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor();
    Q_DISABLE_COPY_MOVE(Descriptor)

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The descriptor's entry in /proc/self/fd, which leads to what it holds (an unnamed file, a
// folder held as O_PATH) for calls that take a path.
QByteArray descriptorPath(int fd);

// Writes all of data, going on after short writes and interruptions. 0, or the system's error
// (EIO for a write that makes no progress).
int writeAll(int fd, const QByteArray &data);

} // namespace quillmere::platform
