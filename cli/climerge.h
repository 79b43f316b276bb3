#pragma once

#include "cli/clijob.h"
#include "cli/clioptions.h"
#include "cli/console.h"

#include <QString>

#include <atomic>

namespace quillmere::cli {

// The exit codes scripts rely on; the man page lists them.
enum ExitCode : int {
    Success = 0,       // every file was copied or moved
    NotAllDone = 1,    // a file or folder was not; the others went on
    BadJob = 2,        // bad option, no target, unreadable job or list file: nothing was done
    Interrupted = 130, // SIGINT or SIGTERM: stopped after the files in flight, every source kept
};

// Runs the job with the engine the worker uses, reporting on `console`, and writes the run's
// report into reportsFolder (and to --report's file). `interrupted` is the signal handler's flag:
// once set, no further file is started.
int runMergeCommand(const CliOptions &options, const ResolvedJob &job, const QString &reportsFolder, Console &console,
                    const std::atomic<bool> &interrupted);

} // namespace quillmere::cli
