#pragma once

#include <QLocale>
#include <QString>

namespace quillmere {

// The locale of the loaded language ("German" writes 1,5 where English writes 1.5), so numbers
// agree with the words around them. Without a language the window is English: the system's
// locale when that is an English one, else American English.
QLocale languageLocale();

// One size format for both programs and their reports: "512 bytes", "1.5 KiB", "34.8 MiB"
// (powers of 1024 written as binary units, one decimal), unit words translated and the number
// written as the locale writes it.
QString formatByteSize(qint64 bytes, const QLocale &locale);
inline QString formatByteSize(qint64 bytes)
{
    return formatByteSize(bytes, languageLocale());
}

} // namespace quillmere
