#pragma once

#include <QString>
#include <QStringList>

namespace quillmere {

// One field of a CSV file (RFC 4180): quoted when it holds a comma, a quote or a line break,
// quotes inside doubled. A text a spreadsheet would take for a formula ("=", "+", "-", "@", a tab
// or CR first) gets a leading apostrophe, so a file named "=1+1" stays a name when the report or
// an exported preview is opened.
QString csvField(const QString &text);

// The fields joined by commas, without a line end.
QString csvRecord(const QStringList &fields);

} // namespace quillmere
