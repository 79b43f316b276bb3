#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace quillmere::platform {

// Appends to a file through a window of it mapped into memory, so that an append is a copy into
// the page cache rather than a system call. What is appended is in the page cache as soon as
// append() returns: a process killed afterwards loses none of it, as with write().
//
// The window is a chunk of the file allocated ahead (fallocate), so a full disk shows as a failed
// allocation here rather than as a fault on a page of the window. Until close() the file is
// longer than what was appended, by zero bytes to the window's end; close() (or the destructor)
// cuts them off. Where the file system cannot allocate ahead or the window cannot be mapped, the
// appends go on by write() at the end of what was appended; on a file system that does not write
// an allocated page in place (only ext2-4, XFS and tmpfs are known to), they are all by write().
//
// Not thread-safe: the caller serializes appends.
class AppendWindow final
{
public:
    // fd: open read-write, positioned (O_APPEND) at its end; size: the bytes already in it.
    AppendWindow(int fd, qint64 size);
    ~AppendWindow();
    Q_DISABLE_COPY_MOVE(AppendWindow)

    // 0, or the system's error; after an error the bytes may be missing, never misplaced.
    int append(const QByteArray &bytes);
    // Unmaps the window and cuts the file to what was appended. 0, or the system's error.
    int close();
    // The bytes in the file that were meant: those before, and everything appended.
    qint64 size() const { return m_size; }

private:
    bool mapWindow(qint64 needed);
    int unmapWindow();

    int m_fd;
    qint64 m_size;
    char *m_window = nullptr;
    qint64 m_windowStart = 0;
    qint64 m_windowEnd = 0;
    bool m_mapping;  // appends go into a window (false: by write())
    int m_error = 0; // the file could not be cut back to what was appended: no more appends
};

} // namespace quillmere::platform
