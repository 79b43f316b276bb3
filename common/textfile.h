#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmere {

// Decodes a text file's bytes the way the programs read every text file: a byte-order mark
// decides (UTF-8, UTF-16 LE/BE); without one, strict UTF-8, and a file that is not valid UTF-8 is
// read as Windows-1252, so no byte is dropped.
QString decodeText(const QByteArray &bytes);

bool hasUtf8Mark(const QByteArray &bytes);

// UTF-8 behind a UTF-8 mark (removed): every invalid sequence becomes U+FFFD within its own line,
// and every other character is kept.
QString decodeMarkedUtf8(const QByteArray &bytes);

// UTF-8 only, as language files are read: with a UTF-8 mark as decodeMarkedUtf8 (never fails);
// without one strict, false on invalid UTF-8.
bool decodeUtf8Only(const QByteArray &bytes, QString *text);

QString decodeWindows1252(const QByteArray &bytes);

// Splits at CR LF, LF or CR. A final line break does not start another (empty) line.
QStringList splitLines(const QString &text);

enum class ReadStatus { Ok, Missing, Unreadable };

struct TextLines {
    ReadStatus status = ReadStatus::Missing;
    QStringList lines;
    QString errorText; // the system's words when the file could not be read
};

// Reads and decodes a whole text file into lines. Anything but a regular file (a FIFO, a
// device, a folder) is Unreadable and never waited on.
TextLines readTextLines(const QString &path);

// The programs' own text format: UTF-8 with a byte-order mark, CR LF after every line,
// the last one included.
QByteArray encodeTextLines(const QStringList &lines);

// Writes the lines to a temporary file beside the target and renames it into place,
// so a failed write never leaves a truncated file behind.
platform::Status writeTextLines(const QString &path, const QStringList &lines);

} // namespace quillmere
