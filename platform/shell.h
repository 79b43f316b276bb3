#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace quillmere::platform {

// Opens a web page in the user's browser. Only http and https addresses are opened; anything
// else (file:, javascript:, a local program) is refused and reported as false.
bool openWebPage(const QUrl &address);

// Opens a folder in the user's file manager.
bool openFolder(const QString &folder);

// Opens a local file with the desktop's default application for its type (on Linux the handler
// the desktop associates with the file's type, so the file itself is not executed). Returns false
// when nothing opened it.
bool openFileWithDefaultViewer(const QString &path);

// Starts a program detached, each argument passed as it is (no shell word splitting), with
// the caller's working directory. Returns false when the program could not be started.
bool startDetached(const QString &program, const QStringList &arguments, QString *errorText = nullptr,
                   const QString &workingFolder = QString());

// Runs a shell script detached with /bin/sh in the given folder, so it outlives this process.
bool runScriptDetached(const QString &scriptPath, const QString &workingFolder);

} // namespace quillmere::platform
