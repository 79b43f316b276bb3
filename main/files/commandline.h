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
    Kind kind = Kind::None; // None: no file to load
    QString path;
};

// arguments: the program's arguments without the program name.
CommandLinePath parseCommandLine(const QStringList &arguments);

// What the command line asks of the window. A file manager passes each selected item as an
// argument of its own (the launcher's "%F"), so several arguments that each name an existing
// file or folder are taken one by one: the folders go into the list, one operation or list file
// among them is loaded, and anything more is refused by name. Otherwise the arguments are one
// path (parseCommandLine); a path that is a folder goes into the list. Only a file given alone
// starts the merge.
struct CommandLineRequest {
    CommandLinePath file;
    QStringList folders; // absolute, in argument order
    QStringList refused; // arguments that are neither a folder nor the one file

    bool isEmpty() const { return file.kind == CommandLinePath::Kind::None && folders.isEmpty() && refused.isEmpty(); }
    bool startsMerge() const
    {
        return file.kind != CommandLinePath::Kind::None && folders.isEmpty() && refused.isEmpty();
    }
};

CommandLineRequest readCommandLine(const QStringList &arguments);

struct CommandLineLoad {
    CommandLineRequest request;
    bool ok = false;   // false: nothing was loaded (no arguments, or the file could not be read)
    QString errorText; // set when the file could not be read or arguments were refused
};

// Loads the command line into the job: the file first (an operation file's choices too), then the
// folders, into an emptied list. Nothing changes unless the file (when one is given) could be
// read. The caller remembers an operation file's path as its name and, when ok and
// request.startsMerge(), triggers the merge, which also writes the job file.
CommandLineLoad loadCommandLine(const QStringList &arguments, JobModel &job);

} // namespace quillmere
