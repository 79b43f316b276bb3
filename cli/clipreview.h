#pragma once

#include "cli/clijob.h"
#include "cli/clioptions.h"
#include "cli/console.h"

#include <atomic>
#include <cstdio>

namespace quillmere::cli {

// Plans the job as the preview window does and prints its rows on `out`, folder by folder as
// they are planned, so a large job starts printing at once:
// - text: the column captions, then one line a row, the cells as the window shows them, split
//   by tabs; a blank line and the summary after the last row.
// - csv: what the window's "Export as CSV..." writes, without the byte-order mark.
// - json: an array of one object a row: "row" ("folder" or "file"), "folder" (its source folder)
//   and the seven columns as the CSV has them, sizes as numbers; empty cells are null.
// The summary goes to `console` for csv and json. Returns the exit code: 1 when the run would
// leave a file or folder behind (or the target cannot take it), 0 otherwise.
int runPreviewCommand(const CliOptions &options, const ResolvedJob &job, std::FILE *out, Console &console,
                      const std::atomic<bool> &interrupted);

} // namespace quillmere::cli
