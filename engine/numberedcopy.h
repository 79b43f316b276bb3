#pragma once

#include <QByteArray>
#include <QHash>

#include <utility>
#include <vector>

namespace quillmere::engine {

// folder/base + " (n)" + extension, where the extension is the file name from its last "."
// (".profile" is all extension, so its numbered name starts with the blank).
QByteArray numberedCandidate(const QByteArray &path, int number);

// The next number worth trying for each name of one target folder. Numbers below it were found
// taken earlier in the run and names never become free again while the run writes, so a name
// that clashes hundreds of times is not probed from (2) each time. Each candidate is still
// claimed on the disk, so other writers cannot be overtaken.
class NumberedNames final
{
public:
    // True once the name was found taken in this run: the run never frees a name again.
    bool knownTaken(const QByteArray &path) const { return m_next.contains(path); }
    int firstNumberFor(const QByteArray &path) const { return m_next.value(path, 2); }
    void remember(const QByteArray &path, int nextNumber);

    // Between these, what remember() changes can be taken back with rollBack(): a folder refused
    // after it was planned gives back the numbers it used, at the cost of what it changed alone.
    void startTentative();
    void rollBack();
    void endTentative();

private:
    QHash<QByteArray, int> m_next;
    bool m_tentative = false;
    std::vector<std::pair<QByteArray, int>> m_before; // name, number before (0: none)
};

} // namespace quillmere::engine
