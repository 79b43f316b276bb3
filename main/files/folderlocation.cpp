/*
 * Passes each caption that names something existing to one callback and signals the others through
 * the second.
 */
#include "main/files/folderlocation.h"

#include <QDir>
#include <QFileInfo>

namespace quillmere {

void openFolderLocations(const QStringList &captions, const std::function<void(const QString &)> &show,
                         const std::function<void()> &beep)
{
    for (const QString &caption : captions) {
        const QFileInfo info(caption);
        // A relative caption is resolved against the current directory before it is shown.
        if (!caption.isEmpty() && info.exists())
            show(QDir::cleanPath(info.absoluteFilePath()));
        else
            beep();
    }
}

} // namespace quillmere
