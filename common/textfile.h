#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmere {

// Decodes a text file's bytes the way the programs read every text file:
// a byte-order mark decides (UTF-16 LE/BE); otherwise, a UTF-8 mark removed first, strict UTF-8,
// and bytes that are not valid UTF-8 are read as Windows-1252, so no byte is dropped.
QString decodeText(const QByteArray &bytes);

// Strict UTF-8 only (a UTF-8 BOM is skipped). Returns false on invalid UTF-8.
bool decodeUtf8Strict(const QByteArray &bytes, QString *text);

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

struct WriteResult {
    bool ok = false;
    QString errorText;
};

// Writes the lines to a temporary file beside the target and renames it into place,
// so a failed write never leaves a truncated file behind.
WriteResult writeTextLines(const QString &path, const QStringList &lines);

} // namespace quillmere
