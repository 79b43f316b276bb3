#include "platform/dirtypages.h"

#include "platform/descriptor.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

// The number after `key` and a blank at the start of a line, or -1.
qint64 countOf(QByteArrayView text, QByteArrayView key)
{
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(at, end - at);
        if (line.size() > key.size() + 1 && line.startsWith(key) && line[key.size()] == ' ') {
            qint64 value = -1;
            const char *first = line.data() + key.size() + 1;
            const char *last = line.data() + line.size();
            const auto [stop, error] = std::from_chars(first, last, value);
            return error == std::errc() && stop == last && value >= 0 ? value : -1;
        }
        at = end + 1;
    }
    return -1;
}

} // namespace

std::optional<DirtyPages> parseDirtyPages(QByteArrayView vmstat)
{
    const qint64 dirty = countOf(vmstat, "nr_dirty");
    const qint64 threshold = countOf(vmstat, "nr_dirty_background_threshold");
    if (dirty < 0 || threshold < 0)
        return std::nullopt;
    return DirtyPages{dirty, threshold};
}

std::optional<DirtyPages> readDirtyPages()
{
    const Descriptor fd(::open("/proc/vmstat", O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen())
        return std::nullopt;
    // Some 170 lines, 4-6 KiB, taken in one go: the kernel makes the text anew for each read.
    std::array<char, 16384> buffer{};
    qsizetype size = 0;
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data() + size, buffer.size() - std::size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += got;
        if (size == qsizetype(buffer.size()))
            break;
    }
    QByteArrayView text(buffer.data(), size);
    // A text longer than the buffer ends in a line cut short, whose number would be wrong.
    if (size == qsizetype(buffer.size()))
        text = text.first(text.lastIndexOf('\n') + 1);
    return parseDirtyPages(text);
}

} // namespace quillmere::platform
