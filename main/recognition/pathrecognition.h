#pragma once

#include "main/recognition/environmentfolders.h"
#include "platform/networknames.h"

#include <QString>
#include <QStringList>

namespace quillmere {

// The recognitions the job file writer applies to all of its lines (the "OutputFolder:" line
// included), expandEnvironmentVariables first, each only when its option is on. The folder list
// itself keeps its entries as they were added.
//
// Both return the lines rather than one CR LF-joined text: a folder name may itself hold a line
// break, and splitting a joined text again would cut such a line in two.

// Replaces, in each line, every "%" + name + "%" of a held variable by its folder, names matched
// without regard to case, one variable after another in the held order (each working on the
// result of the previous one). References to variables not held stay as written.
QStringList expandEnvironmentVariables(const QStringList &input, const EnvironmentFolders &variables);

// "%NAME%" of the first variable whose value holds a line break and that the expansion of this
// line would bring in; empty when none would.
QString variableWithLineBreak(const QString &line, const EnvironmentFolders &variables);

// Rewrites a line on a mapped network drive ("Z:\Photos" with Z: mapped to \\server\projects)
// as the network path ("\\server\projects\Photos"). Lines without a drive part, on local
// drives, on drives the resolver does not know, or already network paths stay as they are.
QStringList resolveNetworkDrives(const QStringList &input,
                                 const platform::NetworkNameResolver &resolver = platform::systemNetworkNames());

} // namespace quillmere
