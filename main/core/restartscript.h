#pragma once

#include "common/textfile.h"

#include <QString>
#include <QStringList>

namespace quillmere {

// The program path as one word for /bin/sh: in single quotes, with each ' written as '\''.
QString shellQuoted(const QString &text);

// "#!/bin/sh", "sleep 1", then the quoted program path: started detached, the script outlives
// the ending program and starts it anew a second later.
QStringList restartScriptLines(const QString &programPath);

QString restartScriptPath(const QString &dataFolder);

// Writes start.sh into the data folder (UTF-8, LF line ends, replacing an earlier copy).
platform::Status writeRestartScript(const QString &dataFolder, const QString &programPath);

} // namespace quillmere
