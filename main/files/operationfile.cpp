#include "main/files/operationfile.h"

#include "main/files/listfile.h"

namespace quillmere {

OperationFileRead readOperationFile(const QString &path, const OperationJob &current)
{
    OperationFileRead result;
    const LinesRead read = readLinesOrError(path);
    result.ok = read.ok;
    result.errorText = read.errorText;
    result.job = read.ok ? parseOperationFile(read.lines, current) : current;
    return result;
}

OperationFileRead loadOperationFile(FolderListModel &model, const QString &path, const OperationJob &current)
{
    OperationFileRead read = readOperationFile(path, current);
    if (read.ok)
        replaceListEntries(model, read.job.sources);
    return read;
}

FileResult saveOperationFile(const QString &path, const OperationJob &job)
{
    return writeLinesOrError(path, operationFileLines(job));
}

} // namespace quillmere
