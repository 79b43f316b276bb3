#pragma once

#include "cli/console.h"

#include <QString>

#include <cstdio>

namespace quillmere::cli {

// Takes back one run: the journal given (a run's report names its journal), or the newest run
// in the reports folder not yet undone. Prints each step on standard output, one line each (what
// became of it, a tab, the path), once carried out or, with UndoRun::DryRun, as it would be. Returns
// Success when everything was taken back, NotAllDone when something was not (a file changed since
// the run, an entry gone from the trash, a failure), BadJob when the journal is refused or there
// is no run to undo: nothing is changed then.
enum class UndoRun { Execute, DryRun };

int runUndoCommand(const QString &reportOrJournal, UndoRun run, const QString &reportsFolder, std::FILE *out,
                   Console &console);

} // namespace quillmere::cli
