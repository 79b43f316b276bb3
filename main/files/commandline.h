#pragma once

#include "main/files/operationfile.h"

#include <QString>
#include <QStringList>

namespace quillmere {

class JobModel;

// The one path the main program takes on its command line. An unquoted path with single
// blanks arrives as several arguments, so all of them are joined with one blank and the result
// is trimmed. The extension decides the kind: ".tjob" in any letter case is an operation file,
// anything else a list file. The path itself keeps its letter case: Linux names are
// case-sensitive.
struct CommandLinePath {
    enum class Kind { None, OperationFile, ListFile };
    Kind kind = Kind::None; // None: started without arguments
    QString path;
};

// arguments: the program's arguments without the program name.
CommandLinePath parseCommandLine(const QStringList &arguments);

struct CommandLineLoad {
    CommandLinePath request;
    bool ok = false;   // false: nothing was loaded (no arguments, or the file could not be read)
    QString errorText; // set when a path was given but could not be read
};

// Loads the command line's file into the job. Nothing changes unless the file could be read:
// the list is emptied only then. An operation file's choices are applied to the job too; the
// caller remembers its path as the operation file's name and, on ok, triggers the merge, which
// also writes the job file.
CommandLineLoad loadCommandLine(const QStringList &arguments, JobModel &job);

} // namespace quillmere
