#include "engine/numberedcopy.h"

#include <QStringBuilder>

namespace quillmere::engine {

QByteArray numberedCandidate(const QByteArray &path, int number)
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    qsizetype dot = path.lastIndexOf('.');
    if (dot < nameStart)
        dot = path.size();
    return path.left(dot) % " (" % QByteArray::number(number) % ')' % path.mid(dot);
}

} // namespace quillmere::engine
