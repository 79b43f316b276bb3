#include "worker/engine/numberedcopy.h"

#include "platform/filesystem.h"
#include "worker/engine/mergerun.h"

#include <QStringBuilder>

namespace quillmere::worker {

QByteArray numberedCandidate(const QByteArray &path, int number)
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    qsizetype dot = path.lastIndexOf('.');
    if (dot < nameStart)
        dot = path.size();
    return path.left(dot) % " (" % QByteArray::number(number) % ')' % path.mid(dot);
}

QString MakeNumberedCopyName(const QString &existingPath)
{
    const QByteArray path = platform::nativePath(existingPath);
    QByteArray candidate = path;
    // A name that no longer fits the file system cannot exist, so the loop ends there too.
    for (int number = 2; platform::entryExists(candidate); ++number)
        candidate = numberedCandidate(path, number);
    return platform::displayPath(candidate);
}

} // namespace quillmere::worker
