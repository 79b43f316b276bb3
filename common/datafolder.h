#pragma once

#include "platform/trailingslash.h"

#include <QString>

namespace quillmere {

// True when a new file can be created in the folder. The probe never touches a file that was
// already there.
bool isFolderWritable(const QString &folder);

// The per-user folder <config>/<company>/<product>/, created when missing (failures ignored).
// configBase empty means $XDG_CONFIG_HOME, or ~/.config when unset.
QString perUserDataFolder(const QString &companyName, const QString &productName,
                          const QString &configBase = QString());

// The file the install rules put beside the programs. Where it lies the programs were installed
// for the whole system (a package, "make install"), and that folder is never theirs to write
// in, not even when it is writable because root runs them.
inline constexpr const char *InstallMarkerName = "installed.marker";

// Main program: its own folder when writable and not an installed one, else the per-user folder.
QString mainDataFolder(const QString &programFolder, const QString &companyName, const QString &productName,
                       const QString &configBase = QString());

// Worker: the same folder as the main program's.
QString workerDataFolder(const QString &programFolder, const QString &companyName, const QString &productName,
                         const QString &configBase = QString());

// The folder of the running executable, without a trailing slash.
QString programFolder();

} // namespace quillmere
