#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

namespace quillmere {

// What reading or writing one of the window's text files came to. A failure's text is ready to
// show: translated, naming the file and the system's reason.
using FileResult = platform::Status;

// The lines of a text file read as every list and operation file is read, or the reason why not.
using LinesRead = platform::Result<QStringList>;

// Larger files are refused rather than read: a list of folders never comes near this, and a
// video dropped onto the list must not exhaust the memory.
inline constexpr qint64 MaxTextFileBytes = qint64(256) * 1024 * 1024;

// Reads a list or operation file: UTF-8, a byte-order mark deciding where present, else
// Windows-1252. Only regular files are read; a folder, a pipe or a device is an error, since
// reading a pipe could block the window forever.
LinesRead readLinesOrError(const QString &path);

// Writes the lines in the programs' own text format, replacing the file only once all of it
// was written.
FileResult writeLinesOrError(const QString &path, const QStringList &lines);

} // namespace quillmere
