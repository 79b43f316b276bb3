#pragma once

#include "cli/console.h"

#include <QString>

#include <cstdio>

namespace quillmere::cli {

// Lists the runs whose reports lie in the folder, newest first, one line each: when it started,
// how it ended, files copied and failed, the target and the report's path, split by tabs.
// Returns the exit code (0; a folder without reports is no error).
int runReportsCommand(const QString &reportsFolder, std::FILE *out, Console &console);

} // namespace quillmere::cli
