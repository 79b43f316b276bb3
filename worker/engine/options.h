#pragma once

#include <QStringList>

namespace quillmere::worker {

// The worker's flags, all off unless their word is on the command line.
struct MergeOptions {
    bool OptAutoClose = false;
    bool OptMove = false;
    bool OptPreserveStructure = false;
    bool OptPreserveOriginal = false;
    bool OptNumberedCopy = false;
};

// arguments: the command line without the program name. Words are compared exactly, case
// included; other arguments are ignored and a repeated word changes nothing.
MergeOptions readOptionWords(const QStringList &arguments);

} // namespace quillmere::worker
