#pragma once

#include "common/operationfile.h" // the format; reading and writing the window's files are here
#include "main/files/fileresult.h"

#include <QString>
#include <QStringList>

namespace quillmere {

class FolderListModel;

struct OperationFileRead {
    bool ok = false;
    QString errorText;
    OperationJob job; // the choices after loading; the current ones when reading failed
};

// Reads an operation file; the window's state is only to be changed when ok.
OperationFileRead readOperationFile(const QString &path, const OperationJob &current);

// Loads an operation file into the window: when it can be read, the list is emptied and
// filled with its sources through addEntry, and the caller applies the returned choices (method,
// merge type, existing files, target, noWarning) and sets operationFileName to path. When it
// cannot be read, nothing has changed. The job file is not rewritten.
OperationFileRead loadOperationFile(FolderListModel &model, const QString &path, const OperationJob &current);

// Writes the job as an operation file. A failed write leaves any earlier file as it was.
FileResult saveOperationFile(const QString &path, const OperationJob &job);

} // namespace quillmere
