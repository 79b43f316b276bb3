#pragma once

#include <QByteArray>
#include <QString>

// Reading the programs' own small files (job file, settings, language files) so that nothing
// put in their place can make a program wait: a FIFO, a device or a socket counts as unreadable.
namespace quillmere::platform {

enum class RegularFileStatus { Ok, Missing, NotRegular, Failed, TooLarge };

struct RegularFileRead {
    RegularFileStatus status = RegularFileStatus::Missing;
    QByteArray bytes;
    int error = 0; // errno when status is Failed, a matching code when NotRegular
};

// Opens without blocking (O_NONBLOCK) and checks with fstat that a regular file was opened
// (links followed) before reading it whole. A file larger than maxBytes (when not negative) is
// not read.
RegularFileRead readRegularFile(const QString &path, qint64 maxBytes = -1);

// True when nothing is at the path or a regular file is (links followed); checked without
// opening it, so whoever opens it next does not wait on a FIFO.
bool isRegularFileOrAbsent(const QString &path);

// True when this process may write the existing regular file at the path (links followed).
bool isWritableRegularFile(const QString &path);

// True when this process can create a file in the folder. Probes with an unnamed file
// (O_TMPFILE) where the file system offers one, else with a new file of a random name that is
// removed at once, so no file that was there before is ever touched.
bool canCreateFileIn(const QString &folder);

} // namespace quillmere::platform
