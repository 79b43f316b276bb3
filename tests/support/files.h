#pragma once

// Files in temporary folders, for every test: write, read back, and a whole tree at once.
#include <QByteArray>
#include <QMap>
#include <QString>

namespace testsupport {

// Creates the parent folders too. False when the file could not be written in full.
bool writeFile(const QString &path, const QByteArray &bytes);

// The file's bytes, or "<missing>" when it cannot be read (so a missing file never equals an
// empty one).
QByteArray readFile(const QString &path);

// Every entry below a folder, hidden ones included: "name" -> contents, "folder/" -> "".
// Links are read through, never entered. A leftover temporary file of a copy would show up here.
QMap<QString, QByteArray> snapshot(const QString &root, const QString &prefix = QString());

} // namespace testsupport
