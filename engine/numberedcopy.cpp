/*
 * Builds numbered names by splitting a path at its last dot, and keeps the next number for each
 * name, with an undo list that is filled only while changes are tentative.
 */
#include "engine/numberedcopy.h"

#include <QStringBuilder>

namespace quillmere::engine {

QByteArray numberedCandidate(const QByteArray &path, int number)
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    qsizetype dot = path.lastIndexOf('.');
    // A dot in a folder name starts no extension: "a.b/c" with 2 gives "a.b/c (2)".
    if (dot < nameStart)
        dot = path.size();
    return path.left(dot) % " (" % QByteArray::number(number) % ')' % path.mid(dot);
}

void NumberedNames::remember(const QByteArray &path, int nextNumber)
{
    if (m_tentative)
        m_before.emplace_back(path, m_next.value(path, 0));
    m_next.insert(path, nextNumber);
}

void NumberedNames::startTentative()
{
    m_tentative = true;
    m_before.clear();
}

void NumberedNames::rollBack()
{
    // Newest first, so a name remembered twice ends at its oldest value.
    for (auto change = m_before.rbegin(); change != m_before.rend(); ++change) {
        if (change->second)
            m_next.insert(change->first, change->second);
        else
            m_next.remove(change->first);
    }
    m_before.clear();
}

void NumberedNames::endTentative()
{
    m_tentative = false;
    m_before.clear();
}

} // namespace quillmere::engine
