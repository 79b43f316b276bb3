#pragma once

#include "platform/result.h"
#include "platform/trashcan.h"

#include <QByteArray>
#include <QString>

namespace quillmere::platform {

// Where the item went, so it can be taken back (an empty entry from a trash that cannot tell), or
// why it stayed where it was.
using TrashResult = Result<TrashEntry>;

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
