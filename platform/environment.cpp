/*
 * Copies the process environment into Qt strings, decoded from the local 8-bit encoding, and
 * splits entries into name and value.
 */
#include "platform/environment.h"

#include <unistd.h>

namespace quillmere::platform {

QStringList environmentBlock()
{
    QStringList block;
    // A null environ, as clearenv() can leave it, gives an empty list.
    for (char **entry = environ; entry && *entry; ++entry)
        block.append(QString::fromLocal8Bit(*entry));
    return block;
}

EnvironmentEntry splitEnvironmentEntry(const QString &entry)
{
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    // "A=b=c" gives the name "A" and the value "b=c".
    return {entry.left(equals), entry.mid(equals + 1)};
}

std::vector<EnvironmentEntry> environmentEntries()
{
    std::vector<EnvironmentEntry> entries;
    const QStringList block = environmentBlock();
    entries.reserve(size_t(block.size()));
    for (const QString &raw : block)
        entries.push_back(splitEnvironmentEntry(raw));
    return entries;
}

} // namespace quillmere::platform
