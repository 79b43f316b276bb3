#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace quillmere::platform {

// One entry of the process environment, split at its first "=".
struct EnvironmentEntry {
    QString name;
    QString value;
    friend bool operator==(const EnvironmentEntry &, const EnvironmentEntry &) = default;
};

// The entries of the process environment as raw "NAME=value" texts, in the environment's own
// order (not sorted), read when called.
QStringList environmentBlock();

// Splits one raw entry at its first "=". An entry without "=" has an empty name and value.
EnvironmentEntry splitEnvironmentEntry(const QString &entry);

// environmentBlock(), every entry split.
std::vector<EnvironmentEntry> environmentEntries();

} // namespace quillmere::platform
