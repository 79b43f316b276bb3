#include "platform/dirtypages.h"

#include "platform/regularfile.h"

#include <charconv>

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
    // Some 170 lines, 4-6 KiB; the kernel makes the text anew for each read.
    constexpr qint64 Bound = 64 * 1024;
    const RegularFileRead vmstat = readRegularFile(QStringLiteral("/proc/vmstat"), Bound);
    if (vmstat.status != RegularFileStatus::Ok)
        return std::nullopt;
    return parseDirtyPages(vmstat.bytes);
}

} // namespace quillmere::platform
