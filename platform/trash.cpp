#include "platform/trash.h"

#include "platform/filesystem.h"
#include "platform/logging.h"

#include <cerrno>

// GLib names a struct member "signals"; Qt's keyword macros are off in this project.
#include <gio/gio.h>

namespace quillmere::platform {

TrashResult moveToTrash(const QByteArray &path)
{
    TrashResult result;
    if (path.isEmpty() || path.contains('\0')) {
        result.errorText = systemErrorText(ENOENT);
        return result;
    }
    GFile *file = g_file_new_for_path(path.constData());
    GError *error = nullptr;
    // g_file_trash only ever renames into a trash folder; unlike some file managers it has no
    // "delete instead" fallback.
    result.ok = g_file_trash(file, nullptr, &error);
    if (!result.ok) {
        result.errorText = error ? QString::fromUtf8(error->message) : QString();
        qCDebug(lcPlatform) << "trash refused" << path << result.errorText;
    }
    if (error)
        g_error_free(error);
    g_object_unref(file);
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
