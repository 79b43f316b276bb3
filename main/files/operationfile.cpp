/*
 * Moves a job between operation files and the window's models. Loading reads the lines, parses
 * them against the current choices, replaces the list and then applies the choices; saving goes
 * the other way, from operationJobOf to operationFileLines. The steps that change a model run only
 * after a successful read.
 */
#include "main/files/operationfile.h"

#include "main/files/listfile.h"
#include "main/job/jobmodel.h"

namespace quillmere {

OperationFileRead readOperationFile(const QString &path, const OperationJob &current)
{
    OperationFileRead result;
    const LinesRead read = readLinesOrError(path);
    result.ok = read.ok();
    result.errorText = read.errorText();
    // On failure the current job comes back, so a caller that uses it regardless changes no
    // choice.
    result.job = read ? parseOperationFile(read.value(), current) : current;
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

OperationJob operationJobOf(const JobModel &model)
{
    OperationJob job;
    job.noWarning = model.noWarning();
    job.method = model.method();
    job.mergeType = model.mergeType();
    job.existingFiles = model.existingFiles();
    job.skipIdentical = model.skipIdentical();
    job.sources = model.folderList().entries();
    job.target = model.target();
    return job;
}

void applyOperationJob(JobModel &model, const OperationJob &job)
{
    model.setMethod(job.method);
    model.setMergeType(job.mergeType);
    model.setExistingFiles(job.existingFiles);
    model.setSkipIdentical(job.skipIdentical);
    model.setTarget(job.target);
    // One-way: a job without noWarning leaves warnings that are already silenced as they are.
    if (job.noWarning)
        model.silenceWarnings();
}

FileResult loadOperationFile(JobModel &model, const QString &path)
{
    // The argument is a snapshot taken before the call, so it still holds the old sources while
    // the list is replaced.
    const OperationFileRead read = loadOperationFile(model.folderList(), path, operationJobOf(model));
    if (!read.ok)
        return platform::Failure{0, read.errorText};
    applyOperationJob(model, read.job);
    return {};
}

} // namespace quillmere
