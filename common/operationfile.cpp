/*
 * Converts a job to text lines and back. The writer emits section headers and keywords from the
 * same constants and helper functions that the parser compares against, so a spelling changed in
 * one place changes for both. The parser is a small state machine: a header line selects the
 * section, and that section decides whether the following lines are keywords, sources or the
 * target.
 */
#include "common/operationfile.h"

#include "common/texttrim.h"

#include <optional>

namespace quillmere {

namespace {

const QString SettingsSection = QStringLiteral("[SETTINGS]");
const QString SourceSection = QStringLiteral("[SOURCE]");
const QString TargetSection = QStringLiteral("[TARGET]");
const QString NoWarningKeyword = QStringLiteral("No Warning");
const QString SkipIdenticalKeyword = QStringLiteral("SkipIdentical");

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
    // With no default label, compilers can warn when a new enumerator is not handled here.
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

// An empty result marks an ordinary line, which the parser then handles by the section already
// open.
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

// Each match overwrites the field, so "Copy" followed by "Move" ends as Move. A new enumerator
// must also be added to the lists below, or its keyword would be written but ignored on loading.
void applyKeyword(const QString &line, OperationJob &job)
{
    if (line == NoWarningKeyword) {
        job.noWarning = true;
        return;
    }
    if (line == SkipIdenticalKeyword) {
        job.skipIdentical = true;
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
    if (job.skipIdentical)
        lines.append(SkipIdenticalKeyword);
    lines << SourceSection << job.sources;
    lines << TargetSection << job.target;
    return lines;
}

OperationJob parseOperationFile(const QStringList &lines, const OperationJob &current)
{
    OperationJob job = current;
    // The job starts as a copy of the current choices; without this the file's sources would be
    // appended to the ones already listed.
    job.sources.clear();
    Section section = Section::None;
    for (const QString &rawLine : lines) {
        const QString line = trimBlanksAndControls(rawLine);
        if (line.isEmpty())
            continue;
        // Headers are tested before the section's content, so they are not stored as a source or
        // target. A repeated "[SOURCE]" reopens the section and adds to the same list.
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

bool isOperationFilePath(const QString &path)
{
    // From the last "." of the last path component; a name that is only an extension counts.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // In "/a.tjob/file" the last dot is at 2 and the last slash at 7, so the dot belongs to a
    // folder and the path is refused.
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return false;
    return QStringView(path).mid(dot).compare(QLatin1String(".tjob"), Qt::CaseInsensitive) == 0;
}

} // namespace quillmere
