#pragma once

#include "main/files/operationfile.h"

#include <QString>
#include <QStringList>

namespace quillmere {

class FolderListModel;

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
    OperationJob job;  // for an operation file: the choices after loading
};

// Loads the command line's file into an emptied list. Nothing changes unless the file could be
// read: the list is emptied only then. For an operation file the caller applies result.job's
// choices and remembers the path as the operation file's name; on ok it then presses the merge
// button, which also writes the job file.
CommandLineLoad loadCommandLine(const QStringList &arguments, FolderListModel &model, const OperationJob &current);

} // namespace quillmere
