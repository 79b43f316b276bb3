#pragma once

// The worker's flags as letters, so a table row can say which flags a set of words turns on.
#include "common/optionwords.h"

#include <QString>

namespace testsupport {

// "a" auto-close, "m" move, "s" structure kept, "o" original kept, "n" numbered copy, "i" skip
// identical files, "v" verify copies, in that order.
inline QString optionFlags(const quillmere::MergeOptions &options)
{
    QString flags;
    flags += options.autoClose ? "a" : "";
    flags += options.move ? "m" : "";
    flags += options.preserveStructure ? "s" : "";
    flags += options.preserveOriginal ? "o" : "";
    flags += options.numberedCopy ? "n" : "";
    flags += options.skipIdentical ? "i" : "";
    flags += options.verify ? "v" : "";
    return flags;
}

} // namespace testsupport
