#include "platform/trash.h"

#include "platform/filesystem.h"
#include "platform/logging.h"

#include <cerrno>

namespace quillmere::platform {

TrashResult moveToTrash(const QByteArray &path)
{
    if (path.isEmpty() || path.contains('\0'))
        return systemFailure(ENOENT);
    // The trash rules are followed here rather than through a desktop library, whose trash call
    // does not tell the entry it made: an undo needs it to take the folder back.
    TrashEntry entry;
    if (const int error = putInTrash(path, &entry)) {
        qCDebug(lcPlatform) << "trash refused" << path << systemErrorText(error);
        return systemFailure(error);
    }
    return entry;
}

TrashResult SystemTrash::moveToTrash(const QByteArray &path)
{
    return platform::moveToTrash(path);
}

Trash &systemTrash()
{
    static SystemTrash trash;
    return trash;
}

} // namespace quillmere::platform
