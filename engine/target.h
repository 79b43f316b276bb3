#pragma once

#include "engine/numberedcopy.h"
#include "engine/plan.h"
#include "platform/folder.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace quillmere::engine {

class RunJournal;

// The target folder of a run or a preview, opened once it is known to exist: every later step
// goes through the descriptor, so renaming the folder or putting a link in its place cannot
// redirect a copy.
struct TargetFolder {
    explicit TargetFolder(QByteArray nativePath);

    QByteArray path;                                // native, as the job gives it
    std::shared_ptr<const platform::Folder> folder; // null when it could not be opened
    int openError = 0;
    std::vector<platform::FileIdentity> selfAndAncestors; // the target first
    qint64 allocationUnit = -1;
    bool namedStaging = false; // no unnamed files here: killed runs may have left staging files

    platform::FileIdentity identity() const;
};

// What the plans so far will put into the target, by path relative to it: files with their sizes,
// and folders that do not exist yet. A run forgets them after each folder (the disk then has
// them); a preview keeps them, so later folders see what earlier ones would add.
struct NameClaims {
    QHash<QByteArray, qint64> files;
    QSet<QByteArray> folders;
    // Skip identical files: the source (native, absolute) whose bytes each planned name will hold,
    // so a later clash with that name is compared with what will be there.
    QHash<QByteArray, QByteArray> sources;
    NumberedNames numbered; // shared by every source of the job; never forgotten

    void forgetPlannedNames();
    // Takes back what a refused plan claimed: the names it would have made, and the numbers it
    // used (planned while numbered was tentative).
    void withdraw(const FolderPlan &plan);
};

// Why the target cannot take the job. One table of messages for the run and the preview.
enum class TargetProblem { None, NotDefined, NotFound, NotWritable };

// The red line for a problem with the target line `line` (empty for None).
QString targetProblemText(TargetProblem problem, const QString &line);

// The target as the job's first checks find it.
struct TargetCheck {
    TargetProblem problem = TargetProblem::None;
    QString errorText;                    // targetProblemText(problem, line)
    std::unique_ptr<TargetFolder> target; // opened (when it exists), even if refused
    bool exists = false;                  // a preview: false means the run will create it
    qint64 freeBytes = -1;                // on the target's file system; -1 when unknown
};

// The checks both a run and a preview make of the target line. A run creates a missing target
// (each folder it makes is recorded in journal, when given), proves it can create files there
// with a file of its own, and clears staging files a killed run left. A preview creates and writes
// nothing: a missing target only reports the free space of the folder it would be made in, and
// writability is asked of the file system.
TargetCheck checkTarget(const QString &line, PlanPurpose purpose, RunJournal *journal = nullptr);

} // namespace quillmere::engine
