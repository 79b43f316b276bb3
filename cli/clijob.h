#pragma once

#include "cli/clioptions.h"
#include "common/jobfile.h"
#include "common/optionwords.h"

#include <QString>

namespace quillmere::cli {

// The job a command line stands for, as the worker would read it from the window's hand-off.
struct ResolvedJob {
    bool ok = false;
    QString errorText; // translated; set when the job cannot run (no target, unreadable file ...)
    MergeOptions options;
    MergeJob job;
};

// Sources come from the arguments, an operation file or a list file: one of them. The target
// comes from --target, else from the operation file. Choices on the command line win over the
// operation file's. Folders given as arguments are taken from currentFolder when relative;
// entries of the files stay as written, as the window would pass them on.
ResolvedJob resolveJob(const CliOptions &options, const QString &currentFolder);

} // namespace quillmere::cli
