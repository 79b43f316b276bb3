#include "engine/target.h"

#include "common/translation.h"
#include "engine/runjournal.h"
#include "platform/filecopy.h"
#include "platform/filesystem.h"

#include <QStringBuilder>

#include <algorithm>

namespace quillmere::engine {

namespace {

// The folders of path that do not exist yet, outermost first.
QList<QByteArray> missingFolders(const QByteArray &path)
{
    QList<QByteArray> missing;
    QByteArray folder = path;
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    while (folder.size() > 1 && !platform::isFolder(folder)) {
        missing.prepend(folder);
        folder = folder.left(std::max<qsizetype>(folder.lastIndexOf('/'), 1));
    }
    return missing;
}

void createTarget(const QByteArray &path, RunJournal *journal)
{
    const QList<QByteArray> missing = missingFolders(path);
    platform::createFolderPath(path); // a failure shows when the target is opened
    for (const QByteArray &folder : missing) {
        if (journal && platform::isFolder(folder))
            journal->folderCreated(folder);
    }
}

// The folder the target will be made in: the nearest one above it that exists.
qint64 freeBytesAbove(QByteArray path)
{
    while (path.size() > 1) {
        path.truncate(qMax<qsizetype>(path.lastIndexOf('/'), 1));
        int error = 0;
        if (const auto folder = platform::Folder::open(path, platform::FolderAccess::Write, &error))
            return folder->freeBytes();
    }
    return -1;
}

// A run also learns whether staging files will be named, and clears the ones a killed run left.
TargetProblem writability(TargetFolder &target, PlanPurpose purpose)
{
    if (purpose == PlanPurpose::Preview)
        return target.folder->allowsWriting() ? TargetProblem::None : TargetProblem::NotWritable;
    bool unnamedFiles = false;
    if (!platform::canCreateFilesIn(*target.folder, &unnamedFiles))
        return TargetProblem::NotWritable;
    target.namedStaging = !unnamedFiles;
    platform::removeStaleStagingFiles(*target.folder);
    return TargetProblem::None;
}

} // namespace

TargetFolder::TargetFolder(QByteArray nativePath)
    : path(std::move(nativePath))
    , folder(platform::Folder::open(path, platform::FolderAccess::Write, &openError))
    , selfAndAncestors(platform::selfAndAncestorIdentities(path))
    , allocationUnit(folder ? folder->allocationUnit() : -1)
{
}

platform::FileIdentity TargetFolder::identity() const
{
    return selfAndAncestors.empty() ? platform::FileIdentity() : selfAndAncestors.front();
}

void NameClaims::forgetPlannedNames()
{
    files.clear();
    folders.clear();
    sources.clear();
}

void NameClaims::withdraw(const FolderPlan &plan)
{
    numbered.rollBack();
    for (const PlannedFile &file : plan.files) {
        if (file.isFolder)
            folders.remove(file.targetPath);
        else if (file.action == FileAction::Copy || file.action == FileAction::CopyNumbered)
            files.remove(file.targetPath);
        // Only its own claims: a name an earlier folder planned keeps that folder's source.
        if (const auto planned = sources.constFind(file.targetPath);
            planned != sources.cend() && *planned == plan.sourcePathOf(file))
            sources.remove(file.targetPath);
    }
}

QString targetProblemText(TargetProblem problem, const QString &line)
{
    const QString separator = QStringLiteral(" - ");
    switch (problem) {
    case TargetProblem::None:
        return {};
    case TargetProblem::NotDefined:
        return translateText("Target folder is not defined!");
    case TargetProblem::NotFound:
        return translateText("Directory not found!") % separator % line;
    case TargetProblem::NotWritable:
        return translateText("Directory is not writable!") % separator % line;
    }
    return {};
}

TargetCheck checkTarget(const QString &line, PlanPurpose purpose, RunJournal *journal)
{
    TargetCheck check;
    const QByteArray path = platform::nativePath(line);
    if (line.isEmpty()) {
        check.problem = TargetProblem::NotDefined;
    } else if (!path.startsWith('/')) {
        // A relative line would be resolved against whatever folder the worker was started in, so
        // it names no folder the user chose.
        check.problem = TargetProblem::NotFound;
    } else {
        if (purpose == PlanPurpose::Run && !platform::isFolder(path))
            createTarget(path, journal);
        check.target = std::make_unique<TargetFolder>(path);
        check.exists = check.target->folder != nullptr;
        if (!check.exists) {
            if (purpose == PlanPurpose::Run)
                check.problem = TargetProblem::NotFound;
            else
                check.freeBytes = freeBytesAbove(path);
        } else {
            check.problem = writability(*check.target, purpose);
            check.freeBytes = check.target->folder->freeBytes();
        }
    }
    check.errorText = targetProblemText(check.problem, line);
    return check;
}

} // namespace quillmere::engine
