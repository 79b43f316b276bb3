#include "platform/appendwindow.h"

#include "platform/descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

// A window at a time: the allocation and the mapping cost a few system calls per MiB.
constexpr qint64 WindowSize = qint64(1) << 20;

qint64 pageSize()
{
    static const qint64 size = ::sysconf(_SC_PAGESIZE);
    return size;
}

// Whether a page of the window, once allocated, is written where it lies. A file system that
// writes each page anew (btrfs, or one that compresses) reserves room again when a mapped page is
// first written, and without room that write is a SIGBUS, not an error: such files take write().
bool writesAllocatedPagesInPlace(int fd)
{
    struct statfs fileSystem {};
    if (::fstatfs(fd, &fileSystem) != 0)
        return false;
    switch (fileSystem.f_type) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

AppendWindow::AppendWindow(int fd, qint64 size)
    : m_fd(fd)
    , m_size(size)
    , m_mapping(writesAllocatedPagesInPlace(fd))
{
}

AppendWindow::~AppendWindow()
{
    close();
}

int AppendWindow::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return m_error;
    if (m_mapping && (m_size + bytes.size() <= m_windowEnd || mapWindow(bytes.size()))) {
        std::memcpy(m_window + (m_size - m_windowStart), bytes.constData(), size_t(bytes.size()));
        m_size += bytes.size();
        return 0;
    }
    if (m_error != 0)
        return m_error;
    const int error = writeAll(m_fd, bytes);
    if (error == 0)
        m_size += bytes.size();
    return error;
}

// The next window: from the page holding the end of what was appended, room for `needed` more.
bool AppendWindow::mapWindow(qint64 needed)
{
    if (unmapWindow() == 0) {
        const qint64 start = m_size / pageSize() * pageSize();
        const qint64 length = (m_size - start + needed + WindowSize - 1) / WindowSize * WindowSize;
        if (::fallocate(m_fd, 0, start, length) == 0) {
            void *window = ::mmap(nullptr, size_t(length), PROT_WRITE, MAP_SHARED, m_fd, start);
            if (window != MAP_FAILED) {
                m_window = static_cast<char *>(window);
                m_windowStart = start;
                m_windowEnd = start + length;
                return true;
            }
        }
    }
    // By write() from here on, after what was appended: the file is cut to it first, or a write
    // would land after the unused rest of a window.
    m_mapping = false;
    int result = 0;
    while ((result = ::ftruncate(m_fd, m_size)) != 0 && errno == EINTR) {
    }
    if (result != 0)
        m_error = errno;
    return false;
}

int AppendWindow::unmapWindow()
{
    if (m_window == nullptr)
        return 0;
    const int result = ::munmap(m_window, size_t(m_windowEnd - m_windowStart));
    m_window = nullptr;
    m_windowStart = m_windowEnd = 0;
    return result == 0 ? 0 : errno;
}

int AppendWindow::close()
{
    if (!m_mapping)
        return 0;
    m_mapping = false;
    const bool mapped = m_window != nullptr;
    int error = unmapWindow();
    if (mapped && ::ftruncate(m_fd, m_size) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace quillmere::platform
