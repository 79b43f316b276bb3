#include "main/files/operationfile.h"

#include "common/texttrim.h"
#include "main/files/listfile.h"
#include "main/job/jobmodel.h"

#include <optional>

namespace quillmere {

namespace {

const QString SettingsSection = QStringLiteral("[SETTINGS]");
const QString SourceSection = QStringLiteral("[SOURCE]");
const QString TargetSection = QStringLiteral("[TARGET]");
const QString NoWarningKeyword = QStringLiteral("No Warning");

enum class Section { None, Settings, Source, Target };

QString methodKeyword(MergeMethod method)
{
    return method == MergeMethod::Move ? QStringLiteral("Move") : QStringLiteral("Copy");
}

QString mergeTypeKeyword(MergeType type)
{
    return type == MergeType::PreserveFolderStructure ? QStringLiteral("PreserveFolderStructure")
                                                      : QStringLiteral("MergeIntoRoot");
}

QString existingFilesKeyword(ExistingFiles choice)
{
    switch (choice) {
    case ExistingFiles::PreserveOriginalFile:
        return QStringLiteral("PreserveOriginalFile");
    case ExistingFiles::Overwrite:
        return QStringLiteral("Overwrite");
    case ExistingFiles::CreateNumberedCopy:
        break;
    }
    return QStringLiteral("CreateNumberedCopy");
}

std::optional<Section> sectionOf(const QString &line)
{
    if (line == SettingsSection)
        return Section::Settings;
    if (line == SourceSection)
        return Section::Source;
    if (line == TargetSection)
        return Section::Target;
    return std::nullopt;
}

void applyKeyword(const QString &line, OperationJob &job)
{
    if (line == NoWarningKeyword) {
        job.noWarning = true;
        return;
    }
    for (MergeMethod method : {MergeMethod::Copy, MergeMethod::Move})
        if (line == methodKeyword(method))
            job.method = method;
    for (MergeType type : {MergeType::IntoRoot, MergeType::PreserveFolderStructure})
        if (line == mergeTypeKeyword(type))
            job.mergeType = type;
    for (ExistingFiles choice :
         {ExistingFiles::PreserveOriginalFile, ExistingFiles::CreateNumberedCopy, ExistingFiles::Overwrite})
        if (line == existingFilesKeyword(choice))
            job.existingFiles = choice;
}

} // namespace

QStringList operationFileLines(const OperationJob &job)
{
    QStringList lines{SettingsSection};
    if (job.noWarning)
        lines.append(NoWarningKeyword);
    lines << methodKeyword(job.method) << mergeTypeKeyword(job.mergeType) << existingFilesKeyword(job.existingFiles);
    lines << SourceSection << job.sources;
    lines << TargetSection << job.target;
    return lines;
}

OperationJob parseOperationFile(const QStringList &lines, const OperationJob &current)
{
    OperationJob job = current;
    job.sources.clear();
    Section section = Section::None;
    for (const QString &rawLine : lines) {
        const QString line = trimBlanksAndControls(rawLine);
        if (line.isEmpty())
            continue;
        if (const std::optional<Section> opened = sectionOf(line)) {
            section = *opened;
            continue;
        }
        switch (section) {
        case Section::Settings:
            applyKeyword(line, job);
            break;
        case Section::Source:
            job.sources.append(line);
            break;
        case Section::Target:
            job.target = line;
            break;
        case Section::None:
            break;
        }
    }
    return job;
}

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

OperationJob operationJobOf(const JobModel &model)
{
    OperationJob job;
    job.noWarning = model.noWarning();
    job.method = model.method();
    job.mergeType = model.mergeType();
    job.existingFiles = model.existingFiles();
    job.sources = model.folderList().entries();
    job.target = model.target();
    return job;
}

void applyOperationJob(JobModel &model, const OperationJob &job)
{
    model.setMethod(job.method);
    model.setMergeType(job.mergeType);
    model.setExistingFiles(job.existingFiles);
    model.setTarget(job.target);
    if (job.noWarning)
        model.silenceWarnings();
}

FileResult loadOperationFile(JobModel &model, const QString &path)
{
    const OperationFileRead read = loadOperationFile(model.folderList(), path, operationJobOf(model));
    if (read.ok)
        applyOperationJob(model, read.job);
    return {read.ok, read.errorText};
}

} // namespace quillmere
