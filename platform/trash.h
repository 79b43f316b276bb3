#pragma once

#include <QByteArray>
#include <QString>

namespace quillmere::platform {

struct TrashResult {
    bool ok = false;
    QString errorText; // the system's words when the item stayed where it was (may be empty)
};

// Moves a file or folder to the freedesktop trash: the home trash for the home volume,
// $topdir/.Trash/$uid or $topdir/.Trash-$uid on other volumes. When no trash can take it (no
// trash on that volume, no permission) the item stays where it is: this never deletes.
TrashResult moveToTrash(const QByteArray &path);

} // namespace quillmere::platform
