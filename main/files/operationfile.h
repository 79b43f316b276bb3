#pragma once

#include "common/operationfile.h" // the format; reading and writing the window's files are here
#include "main/files/fileresult.h"

#include <QString>
#include <QStringList>

namespace quillmere {

class FolderListModel;
class JobModel;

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

// The model's job as an operation file stores it.
OperationJob operationJobOf(const JobModel &model);
// Sets the model's choices (method, merge type, existing files, target) to the job's and
// silences warnings when the job asks for it. The sources are left alone: a load replaces them
// through addEntry.
void applyOperationJob(JobModel &model, const OperationJob &job);
// loadOperationFile into the model: when the file can be read its sources replace the list and
// its choices are applied; when it cannot, nothing has changed.
FileResult loadOperationFile(JobModel &model, const QString &path);

} // namespace quillmere
