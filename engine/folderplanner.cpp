#include "engine/folderplanner.h"

#include "common/translation.h"
#include "engine/foldertree.h"
#include "engine/logtext.h"
#include "engine/sourcetree.h"
#include "platform/filecompare.h"

#include <algorithm>
#include <cerrno>

namespace quillmere::engine {

namespace {

// The path checks keep the wording of the system's own path errors, untranslated.
const QString PathTooLong = QStringLiteral("The specified path is too long");
const QString InvalidCharacters = QStringLiteral("Invalid characters in path");
const QString PathNotFound = QStringLiteral("The specified path was not found");
const QString SameFolder = QStringLiteral("The source directory is the same as the destination directory");

QString pathCheckError(const QByteArray &path)
{
    QByteArray absolute = path;
    if (const int error = platform::makeAbsolute(path, &absolute); error && error != ENOENT)
        return errorNumberText(error);
    if (platform::isPathTooLong(absolute))
        return PathTooLong;
    if (platform::hasInvalidPathCharacters(path))
        return InvalidCharacters;
    return {};
}

QString overlapError(const platform::FileIdentity &source, const TargetFolder &target)
{
    const auto &chain = target.selfAndAncestors;
    const auto found = std::find(chain.begin(), chain.end(), source);
    if (found == chain.end())
        return {};
    if (found == chain.begin())
        return SameFolder;
    return translateText("The target folder lies inside this folder");
}

// A tree moved out of a folder inside the target would be copied into the folder about to be
// trashed, or over itself; a flat merge or a copy leaves the source where it is and is safe.
QString nestingError(const MergeOptions &options, const QByteArray &source, const TargetFolder &target)
{
    if (!options.move || !options.preserveStructure || target.selfAndAncestors.empty())
        return {};
    const std::vector<platform::FileIdentity> chain = platform::selfAndAncestorIdentities(source);
    if (std::find(chain.begin() + (chain.empty() ? 0 : 1), chain.end(), target.selfAndAncestors.front()) == chain.end())
        return {};
    return translateText("This folder lies inside the target folder");
}

qint64 addedBytes(const PlannedFile &file, qint64 unit)
{
    switch (file.action) {
    case FileAction::Copy:
    case FileAction::CopyNumbered:
        return platform::allocatedSize(file.size, unit);
    case FileAction::Overwrite:
        return qMax<qint64>(0, platform::allocatedSize(file.size, unit) -
                                   platform::allocatedSize(qMax<qint64>(file.existingSize, 0), unit));
    case FileAction::KeepOriginal:
    case FileAction::Identical:
    case FileAction::Fail:
        return 0;
    }
    return 0;
}

// A clash that could not be compared is worth a word in the report only when a file stood there
// to compare with; a folder or a special file at the name is the policy's business alone.
bool worthReporting(int compareError)
{
    return compareError != 0 && compareError != ENOENT && compareError != EISDIR &&
           compareError != platform::NotARegularFile;
}

// One folder of the target on the way down a tree: existing (a node of the planner's target
// folders, reopened when needed, so a deep tree holds no descriptor per level), absent when the
// plan will make it, or blocked (a file or a foreign link holds its name).
struct TargetLevel {
    QByteArray relativePath; // "" for the target's top
    int node = -1;           // -1: absent
    int blockedError = 0;
    int row = -1; // its folder row in the plan
};

class FolderPlanner final
{
public:
    FolderPlanner(const MergeOptions &options, const PlanningContext &context, FolderPlan &plan)
        : m_options(options)
        , m_target(context.target)
        , m_claims(context.claims)
        , m_plan(plan)
        , m_purpose(context.purpose)
        // One tree never meets itself, and a run's disk shows what earlier folders made: only
        // a preview, or names meeting in a flat merge, need the claims kept.
        , m_keepClaims(context.purpose == PlanPurpose::Preview || !options.preserveStructure)
        , m_targetFolders(context.target.folder, FolderTree::Side::Target, treeDescriptorBudget())
    {
        m_levels.push_back({QByteArray(), m_target.folder ? FolderTree::Root : -1, 0, -1});
    }

    // Completes a listed row where it is; false for a row the plan leaves out (a flat merge
    // copies a folder's files, not the folder). `row`: its index in the plan's files.
    bool decide(PlannedFile &file, int row)
    {
        if (!m_options.preserveStructure && file.isFolder && !file.error)
            return false;
        m_file = &file;
        const qsizetype nameStart = file.sourcePath.lastIndexOf('/') + 1;
        const QByteArray name = nameStart == 0 ? file.sourcePath : file.sourcePath.mid(nameStart);
        // A tree copy's target path and a flat merge's top-level files take the source's bytes
        // as they are: one copy of each path for the row and the claims.
        file.targetPath = m_options.preserveStructure ? file.sourcePath : name;
        if (file.error) {
            fail(file, file.error);
        } else if (m_options.preserveStructure) {
            const TargetLevel &parent = levelFor(file.sourcePath.left(qMax<qsizetype>(nameStart - 1, 0)));
            if (m_purpose == PlanPurpose::Run)
                file.targetParent = parent.row;
            if (file.isFolder)
                decideFolder(parent, name, file, row);
            else
                decideTreeFile(parent, name, file);
        } else {
            decideFlatFile(file);
        }
        if (m_keepClaims && file.action != FileAction::Fail && file.action != FileAction::Identical && !file.isFolder) {
            m_claims.files.insert(file.targetPath, file.size);
            // A kept original leaves the target's bytes as they are.
            if (m_options.skipIdentical && file.action != FileAction::KeepOriginal)
                m_claims.sources.insert(file.targetPath, m_plan.sourcePathOf(file));
        }
        m_plan.bytesNeeded += addedBytes(file, m_target.allocationUnit);
        return true;
    }

    void setSourceFolders(FolderTree &folders) { m_sourceFolders = &folders; }

private:
    static void fail(PlannedFile &file, int error)
    {
        file.action = FileAction::Fail;
        file.error = error;
    }

    platform::NameStatus statusAt(const TargetLevel &level, const QByteArray &name)
    {
        if (level.node < 0)
            return platform::NameStatus{ENOENT};
        int error = 0;
        const std::shared_ptr<const platform::Folder> folder = m_targetFolders.open(level.node, &error);
        return folder ? folder->statusOf(name) : platform::NameStatus{error};
    }

    // What is at a name now, counting what the plans so far will put there.
    platform::NameStatus existing(const TargetLevel &level, const QByteArray &name, const QByteArray &relative)
    {
        if (const auto planned = m_claims.files.constFind(relative); planned != m_claims.files.cend()) {
            platform::NameStatus status;
            status.isRegular = status.writable = true;
            status.size = *planned;
            return status;
        }
        return statusAt(level, name);
    }

    // 0 when the name is free, EEXIST when anything has it, or why it cannot be looked at
    // (a numbered name grown past the longest name allowed).
    int nameState(const QByteArray &name)
    {
        if (m_claims.files.contains(name))
            return EEXIST;
        const platform::NameStatus status = statusAt(m_levels.front(), name);
        if (!status.exists())
            return 0;
        return status.error ? status.error : EEXIST;
    }

    static void setExisting(PlannedFile &file, const platform::NameStatus &status)
    {
        file.existingSize = status.size;
        file.existingModified = status.modified;
    }

    void decideFlatFile(PlannedFile &file)
    {
        const QByteArray &name = file.targetPath;
        if (m_options.preserveOriginal) {
            decideKeepOriginal(name, file);
        } else if (m_options.numberedCopy) {
            decideNumbered(name, file);
        } else {
            decideReplace(m_levels.front(), name, file);
        }
    }

    // Only a file counts as the original: a folder or a dangling link at the name means the
    // file cannot arrive, so a move keeps it.
    void decideKeepOriginal(const QByteArray &name, PlannedFile &file)
    {
        if (const auto planned = m_claims.files.constFind(name); planned != m_claims.files.cend()) {
            file.existingSize = *planned;
            if (!isIdentical(m_levels.front(), name, name, file, Reporting::CompareErrors))
                file.action = FileAction::KeepOriginal;
            return;
        }
        const platform::Folder *top = m_target.folder.get();
        const int state = top ? top->originalFileState(name) : ENOENT;
        if (state == ENOENT)
            return;
        if (state) {
            fail(file, state);
            return;
        }
        setExisting(file, top->followedStatusOf(name));
        if (!isIdentical(m_levels.front(), name, name, file, Reporting::CompareErrors))
            file.action = FileAction::KeepOriginal;
    }

    // A name taken in the target gets " (2)", " (3)", ...: the first free one, found from the
    // number the run last reached for that name.
    void decideNumbered(const QByteArray &name, PlannedFile &file)
    {
        NumberedNames &names = m_claims.numbered;
        if (!names.knownTaken(name)) {
            const int state = nameState(name);
            if (state != EEXIST) {
                if (state)
                    fail(file, state);
                return;
            }
        }
        // Skip identical files: the name and every numbered copy already made of it are compared,
        // so the same bytes never get another number.
        if (m_options.skipIdentical && identicalAmongNumbered(name, file))
            return;
        int number = names.firstNumberFor(name);
        int state = 0;
        while ((state = nameState(numberedCandidate(name, number))) == EEXIST)
            ++number;
        names.remember(name, state ? number : number + 1);
        if (state) {
            fail(file, state);
            return;
        }
        file.action = FileAction::CopyNumbered;
        file.targetPath = numberedCandidate(name, number);
    }

    // Replacing: a folder is never replaced by a file, nor a file without any write permission.
    // Identical bytes are not written again, whatever would stop the writing.
    void decideReplace(const TargetLevel &level, const QByteArray &name, PlannedFile &file)
    {
        const platform::NameStatus status = existing(level, name, file.targetPath);
        if (!status.exists())
            return;
        if (!status.error && !status.isFolder) {
            setExisting(file, status);
            if (isIdentical(level, name, file.targetPath, file, Reporting::CompareErrors))
                return;
        }
        if (status.error) {
            fail(file, status.error);
        } else if (status.isFolder) {
            fail(file, EISDIR);
        } else if (status.isRegular && !status.writable) {
            fail(file, EACCES);
        } else {
            file.action = FileAction::Overwrite;
            setExisting(file, status);
        }
    }

    void decideTreeFile(const TargetLevel &parent, const QByteArray &name, PlannedFile &file)
    {
        if (parent.blockedError) {
            fail(file, parent.blockedError);
            return;
        }
        decideReplace(parent, name, file);
    }

    enum class Reporting { CompareErrors, Silently };

    // Skip identical files: whether the file at `relative` (`name` in level) holds the source's
    // bytes, as the plans so far will leave it: a name planned from another source is compared
    // with that source. An identical file becomes FileAction::Identical at that name, with what
    // was compared kept for the run's proof before a move.
    bool isIdentical(const TargetLevel &level, const QByteArray &name, const QByteArray &relative, PlannedFile &file,
                     Reporting reporting)
    {
        if (!m_options.skipIdentical)
            return false;
        platform::Sameness sameness = platform::Sameness::Different;
        platform::ComparedFiles compared;
        int error = 0;
        bool onDisk = false;
        if (const auto planned = m_claims.sources.constFind(relative); planned != m_claims.sources.cend()) {
            // Another source's bytes: nothing of the target to report on.
            error = platform::compareFilesAt(m_plan.sourcePathOf(file), *planned, &sameness, &compared);
            reporting = Reporting::Silently;
        } else {
            // Nothing planned there, or a kept original: the target's own file.
            error = compareWithTargetFile(level, name, &sameness, &compared);
            onDisk = true;
        }
        if (error) {
            if (reporting == Reporting::CompareErrors && worthReporting(error))
                file.compareError = error;
            return false;
        }
        if (sameness != platform::Sameness::Identical)
            return false;
        file.action = FileAction::Identical;
        file.targetPath = relative;
        file.compareError = 0;
        if (m_purpose == PlanPurpose::Run) {
            RowDetail &detail = file.details();
            detail.copiedSource = compared.first;
            if (onDisk)
                detail.identicalTarget = compared.second;
        }
        return true;
    }

    int compareWithTargetFile(const TargetLevel &level, const QByteArray &name, platform::Sameness *sameness,
                              platform::ComparedFiles *compared)
    {
        if (level.node < 0)
            return ENOENT;
        int error = 0;
        const std::shared_ptr<const platform::Folder> targetFolder = m_targetFolders.open(level.node, &error);
        if (!targetFolder)
            return error;
        const std::shared_ptr<const platform::Folder> sourceFolder =
            m_sourceFolders->open(m_file->sourceFolder, &error);
        if (!sourceFolder)
            return error;
        return platform::compareFiles(*sourceFolder, lastComponent(m_file->sourcePath), *targetFolder, name, sameness,
                                      compared);
    }

    // The name and its numbered copies, (2), (3), ... up to the first free one, in turn.
    bool identicalAmongNumbered(const QByteArray &name, PlannedFile &file)
    {
        if (isIdentical(m_levels.front(), name, name, file, Reporting::CompareErrors))
            return true;
        for (int number = 2;; ++number) {
            const QByteArray candidate = numberedCandidate(name, number);
            if (nameState(candidate) != EEXIST)
                return false;
            if (isIdentical(m_levels.front(), candidate, candidate, file, Reporting::Silently))
                return true;
        }
    }

    void decideFolder(const TargetLevel &parent, const QByteArray &name, PlannedFile &file, int row)
    {
        TargetLevel level{file.targetPath, -1, parent.blockedError, row};
        if (!level.blockedError && parent.node >= 0 && !m_claims.folders.contains(file.targetPath)) {
            int error = 0;
            const int child = m_targetFolders.add(parent.node, name);
            if (m_targetFolders.open(child, &error))
                level.node = child;
            if (error != ENOENT)
                level.blockedError = error == ENOTDIR ? EEXIST : error;
        }
        if (level.blockedError)
            fail(file, level.blockedError);
        else if (level.node < 0 && m_keepClaims)
            m_claims.folders.insert(file.targetPath);
        m_levels.push_back(std::move(level));
    }

    // Items come depth first, so the folder an item lies in is on the stack of open levels.
    const TargetLevel &levelFor(const QByteArray &relativeFolder)
    {
        while (m_levels.size() > 1 && m_levels.back().relativePath != relativeFolder)
            m_levels.pop_back();
        return m_levels.back();
    }

    const MergeOptions &m_options;
    const TargetFolder &m_target;
    NameClaims &m_claims;
    FolderPlan &m_plan;
    const PlanPurpose m_purpose;
    const bool m_keepClaims;
    FolderTree m_targetFolders;
    std::vector<TargetLevel> m_levels;
    // The row being planned and the source's folders, for comparing it with the target.
    FolderTree *m_sourceFolders = nullptr;
    const PlannedFile *m_file = nullptr;
};

} // namespace

int automaticCopyThreads(const platform::Folder *target, const platform::Folder *source)
{
    if ((target && target->onRotatingDisk()) || (source && source->onRotatingDisk()))
        return 1;
    return machineCores();
}

QString sourceRefusal(const MergeOptions &options, const QByteArray &source, const platform::FileIdentity &identity,
                      const TargetFolder &target)
{
    if (QString error = pathCheckError(source); !error.isEmpty())
        return error;
    if (!identity.valid)
        return PathNotFound;
    if (options.preserveStructure) {
        if (QString error = pathCheckError(target.path); !error.isEmpty())
            return error;
    }
    if (QString error = overlapError(identity, target); !error.isEmpty())
        return error;
    return nestingError(options, source, target);
}

ListedSource listSourceFolder(const MergeOptions &options, const QByteArray &source,
                              const platform::FileIdentity &identity, const PlanningContext &context, Walk walk)
{
    ListedSource listed;
    const TargetFolder &target = context.target;
    listed.errorText =
        sourceRefusal(options, source, identity.valid ? identity : platform::folderIdentityOf(source), target);
    if (!listed.errorText.isEmpty())
        return listed;
    int error = 0;
    const std::shared_ptr<const platform::Folder> root =
        platform::Folder::open(source, platform::FolderAccess::List, &error);
    // The folder opened must be the one checked: a name swapped meanwhile is not followed.
    if (root && overlapError(root->identity(), target) != QString())
        error = ENOENT;
    if (root && context.purpose == PlanPurpose::Run) {
        listed.copyThreads = context.requestedThreads > 0 ? context.requestedThreads
                                                          : automaticCopyThreads(target.folder.get(), root.get());
        // Each copying thread holds a few descriptors of its own (two files, two folders in use):
        // under a low limit of open files fewer threads leave room for the folders kept open.
        listed.copyThreads = std::min(listed.copyThreads, std::max(1, platform::folderDescriptorBudget() / 4));
    }
    if (!error) {
        // On the run's own thread, whose pool nobody else uses meanwhile, a second thread reads the
        // files' statuses behind the walk; listed ahead on another thread, the pool is the copy's.
        WorkerPool *follower = walk.statuses == StatusReads::Now && listed.copyThreads > 1 ? context.pool : nullptr;
        listed.tree = walkSourceTree(root, target.identity(), context.purpose, context.cancel, walk.rowLimit, follower);
        if (walk.statuses == StatusReads::Now || !statusesWorthThreads(listed.tree))
            readFileStatuses(listed.tree, context.pool, listed.copyThreads);
    }
    if (error || listed.tree.error) {
        error = error ? error : listed.tree.error;
        listed.errorText = error == ENOENT ? PathNotFound : errorNumberText(error);
        listed.tree = SourceTree();
    }
    return listed;
}

FolderPlan planListedSource(const MergeOptions &options, const QString &line, const QByteArray &source,
                            ListedSource listed, const PlanningContext &context)
{
    FolderPlan plan;
    plan.sourceFolder = line;
    plan.sourcePath = source;
    const bool forRun = context.purpose == PlanPurpose::Run;
    if (forRun)
        context.claims.forgetPlannedNames();
    plan.errorText = std::move(listed.errorText);
    if (!plan.errorText.isEmpty())
        return plan;
    plan.copyThreads = listed.copyThreads;
    SourceTree &tree = listed.tree;
    readFileStatuses(tree, context.pool, plan.copyThreads);
    if (forRun)
        plan.sourceFolders = tree.folders;
    FolderPlanner planner(options, context, plan);
    planner.setSourceFolders(*tree.folders);
    std::vector<PlannedFile> &rows = tree.rows;
    std::size_t kept = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!planner.decide(rows[row], int(kept)))
            continue;
        if (kept != row)
            rows[kept] = std::move(rows[row]);
        ++kept;
    }
    rows.erase(rows.begin() + std::ptrdiff_t(kept), rows.end());
    plan.files = std::move(rows);
    plan.wouldTrash = options.move && plan.failureCount() == 0;
    return plan;
}

FolderPlan planSourceFolder(const MergeOptions &options, const QString &line, const QByteArray &source,
                            const PlanningContext &context)
{
    return planListedSource(options, line, source, listSourceFolder(options, source, {}, context), context);
}

} // namespace quillmere::engine
