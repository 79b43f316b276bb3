#pragma once

#include "platform/environment.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillmere {

// The environment variables that name existing folders, held once when the main window is
// created: names[k] belongs to values[k], in the environment's order. A window
// turns each into one item of the "Add using Environment Variables" submenu.
struct EnvironmentFolders {
    QStringList names;  // letter case as the environment gives it
    QStringList values; // the folder, less one trailing "/"

    qsizetype count() const { return names.size(); }
    // The item's label: name, "= ", value.
    QString label(qsizetype k) const;
    // The label as a menu action's text: "&" doubled, so no character turns into a mnemonic
    // and the caption reads back exactly.
    QString actionText(qsizetype k) const;
    // What clicking item k passes to addEntry: the held folder itself, not a reference to the variable.
    QString folderToAdd(qsizetype k) const { return values.at(k); }
};

// Picks the entries whose value is an absolute path of an existing folder (links followed).
// Entries without a name (no "=", or "=" first) name no variable and are left out, as are
// empty values and relative ones, which would depend on the current folder.
EnvironmentFolders findEnvironmentFolders(const std::vector<platform::EnvironmentEntry> &entries);
// The same over the process environment as it is now.
EnvironmentFolders findEnvironmentFolders();

} // namespace quillmere
