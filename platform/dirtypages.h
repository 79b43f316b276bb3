#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace quillmere::platform {

// The kernel's count of file pages written and not yet written back, and the count past which
// its flusher starts writing them back in the background (both in pages, for the whole system).
struct DirtyPages {
    qint64 dirty = 0;
    qint64 backgroundThreshold = 0;
};

// Both counts from the text of /proc/vmstat ("nr_dirty N" and "nr_dirty_background_threshold N"
// lines); empty when either is missing or not a number.
std::optional<DirtyPages> parseDirtyPages(QByteArrayView vmstat);

// The counts as they are now, read from /proc/vmstat (an open, a status and a read or two);
// empty where /proc is not there or says neither.
std::optional<DirtyPages> readDirtyPages();

} // namespace quillmere::platform
