#pragma once

#include <QByteArray>
#include <QString>

namespace quillmere::platform {

// Where an item went in a freedesktop trash: the trash folder ($XDG_DATA_HOME/Trash,
// $topdir/.Trash/$uid or $topdir/.Trash-$uid) and the entry's name, which names both
// files/<name> and info/<name>.trashinfo. Kept so that the item can be taken back later.
struct TrashEntry {
    QByteArray trashFolder;
    QByteArray name;

    bool isValid() const { return !trashFolder.isEmpty() && !name.isEmpty(); }
    QByteArray infoPath() const { return trashFolder + "/info/" + name + ".trashinfo"; }
    QByteArray filePath() const { return trashFolder + "/files/" + name; }
};

// Puts the item `name` of the folder held by folderFd into the trash of its volume, recorded
// under originalPath (what a file manager restores it to, so a file waiting under a hidden name
// can be recorded under the name it had). The item is renamed, never copied: when no trash on
// its volume takes it (none there, no permission, another file system), it stays where it is.
// 0 with *entry set, or the system's error.
int putInTrash(int folderFd, const QByteArray &name, const QByteArray &originalPath, TrashEntry *entry);

// The same for an absolute path.
int putInTrash(const QByteArray &path, TrashEntry *entry);

// Renames a trash entry to `name` in the folder held by folderFd, never over anything there, and
// drops its .trashinfo. 0, ENOENT when the entry is no longer in the trash, EEXIST when the name
// is taken, or the system's error.
int restoreFromTrash(const TrashEntry &entry, int folderFd, const QByteArray &name);

// Whether the entry's item is still in the trash.
bool isInTrash(const TrashEntry &entry);

} // namespace quillmere::platform
