#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace quillmere {

// One field of a CSV file (RFC 4180): quoted when it holds a comma, a quote or a line break,
// quotes inside doubled. A text a spreadsheet would take for a formula ("=", "+", "-", "@", a tab
// or CR first) gets a leading apostrophe, so a file named "=1+1" stays a name when the report or
// an exported preview is opened.
QString csvField(const QString &text);

// Whether a field starting with this character gets that apostrophe.
bool isFormulaStart(QChar first);

// Whether csvField gives back the text of these UTF-8 bytes as it is (no apostrophe, no quotes),
// for writers that keep a text as its bytes.
bool csvFieldUnchanged(QByteArrayView utf8);

// The fields joined by commas, without a line end.
QString csvRecord(const QStringList &fields);

} // namespace quillmere
