#pragma once

#include "platform/trashcan.h"

#include <QByteArray>
#include <QString>

namespace quillmere::platform {

struct TrashResult {
    bool ok = false;
    QString errorText; // the system's words when the item stayed where it was (may be empty)
    TrashEntry entry;  // where it went, so it can be taken back (empty from a trash that cannot tell)
};

// Moves a file or folder to the freedesktop trash: the home trash for the home volume,
// $topdir/.Trash/$uid or $topdir/.Trash-$uid on other volumes. When no trash can take it (no
// trash on that volume, no permission) the item stays where it is: this never deletes.
TrashResult moveToTrash(const QByteArray &path);

// The trash as the merge run sees it, so a run can be driven with a trash that refuses.
// Called from the run's thread.
class Trash
{
public:
    Trash() = default;
    virtual ~Trash() = default;
    Q_DISABLE_COPY_MOVE(Trash)

    virtual TrashResult moveToTrash(const QByteArray &path) = 0;
};

// The user's freedesktop trash (platform::moveToTrash).
class SystemTrash final : public Trash
{
public:
    SystemTrash() = default;
    Q_DISABLE_COPY_MOVE(SystemTrash)

    TrashResult moveToTrash(const QByteArray &path) override;
};

Trash &systemTrash();

} // namespace quillmere::platform
