#include "platform/trash.h"

#include "platform/filesystem.h"
#include "platform/logging.h"

#include <cerrno>

namespace quillmere::platform {

TrashResult moveToTrash(const QByteArray &path)
{
    TrashResult result;
    if (path.isEmpty() || path.contains('\0')) {
        result.errorText = systemErrorText(ENOENT);
        return result;
    }
    // The trash rules are followed here rather than through GIO, whose trash call does not tell
    // the entry it made: an undo needs it to take the folder back.
    const int error = putInTrash(path, &result.entry);
    result.ok = error == 0;
    if (!result.ok) {
        result.errorText = systemErrorText(error);
        qCDebug(lcPlatform) << "trash refused" << path << result.errorText;
    }
    return result;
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
