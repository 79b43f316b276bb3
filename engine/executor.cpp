#include "engine/executor.h"

#include "engine/foldertree.h"
#include "engine/parallel.h"
#include "engine/runjournal.h"
#include "platform/filecopy.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace quillmere::engine {

namespace {

class PlanExecution final
{
public:
    PlanExecution(const MergeOptions &options, FolderPlan &plan, const ExecutionContext &context)
        : m_options(options)
        , m_plan(plan)
        , m_context(context)
        , m_target(context.target)
        , m_progress(context.progress)
        , m_sourcePrefix(plan.sourcePrefix())
        , m_folders(context.target.folder, FolderTree::Side::Target, treeDescriptorBudget())
        , m_nodes(plan.files.size(), FolderTree::Root)
        , m_made(plan.files.size(), FolderState::Absent)
        , m_madeOnce(plan.files.size())
    {
        // A folder row's parent row comes before it, so its node exists already.
        for (std::size_t row = 0; row < plan.files.size(); ++row) {
            const PlannedFile &file = plan.files[row];
            if (!file.isFolder)
                continue;
            const int parent = file.targetParent < 0 ? FolderTree::Root : m_nodes[std::size_t(file.targetParent)];
            m_nodes[row] = m_folders.add(parent, lastComponent(file.targetPath));
        }
    }

    // A tree copy's folders by depth, for making what the copies did not come to and for
    // finishing them.
    void sortFoldersByLevel()
    {
        for (std::size_t row = 0; row < m_plan.files.size(); ++row) {
            const PlannedFile &folder = m_plan.files[row];
            if (!folder.isFolder)
                continue;
            const auto depth = std::size_t(folder.targetPath.count('/'));
            if (m_levels.size() <= depth)
                m_levels.resize(depth + 1);
            m_levels[depth].push_back(row);
        }
    }

    // The tree's folders no file came to (empty ones, or those whose files were all left out):
    // level by level, the folders of one level side by side.
    void makeRemainingFolders(int threads)
    {
        for (const std::vector<std::size_t> &level : m_levels)
            forEachInParallel(m_context.pool, level.size(), threads,
                              [&](std::size_t index) { ensureFolder(level[index]); });
    }

    // A folder of the tree is made, through its parent's descriptor, when the first copy comes to
    // it (its parents before it): its files start as soon as it is there while other threads make
    // the folders further on, rather than every thread waiting for all of them. Once only, however
    // many threads come to it at once.
    void ensureFolder(std::size_t row)
    {
        if (const int parent = m_plan.files[row].targetParent; parent >= 0)
            ensureFolder(std::size_t(parent));
        std::call_once(m_madeOnce[row], [this, row] { makeFolder(row); });
    }

    void makeFolder(std::size_t row)
    {
        PlannedFile &folder = m_plan.files[row];
        if (folder.action == FileAction::Fail)
            return;
        const std::shared_ptr<const platform::Folder> parent = targetFolderOf(folder, &folder.result);
        if (!parent)
            return;
        platform::FolderCreation creation = platform::FolderCreation::Existed;
        folder.result = parent->createChild(lastComponent(folder.targetPath), &creation);
        if (folder.result)
            return;
        // The first open records the folder's identity: every later reopen must find the same.
        const std::shared_ptr<const platform::Folder> made = m_folders.open(m_nodes[row], &folder.result);
        if (!made)
            return;
        m_made[row] = creation == platform::FolderCreation::Made ? FolderState::Made : FolderState::Existed;
        if (creation == platform::FolderCreation::Made && m_context.journal)
            m_context.journal->folderCreated(m_target.folder->pathOf(folder.targetPath));
        // A folder that was there may hold what a killed run left: a copy under a hidden name
        // (a replacing copy is named so just before its rename), or every staging file where the
        // target has no unnamed files.
        if (m_target.namedStaging || creation == platform::FolderCreation::Existed)
            platform::removeStaleStagingFiles(*made);
    }

    // Folders the run made get their source's attributes once everything is in them: the deepest
    // level first, so a folder closed to writing is finished after everything below it; the
    // folders of one level side by side.
    void finishFolders(int threads)
    {
        for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level)
            forEachInParallel(m_context.pool, level->size(), threads,
                              [&](std::size_t index) { finishFolder((*level)[index]); });
    }

    void finishFolder(std::size_t row)
    {
        PlannedFile &folder = m_plan.files[row];
        if (m_made[row] != FolderState::Made || folder.result)
            return;
        const std::shared_ptr<const platform::Folder> made = m_folders.open(m_nodes[row], &folder.result);
        if (made)
            folder.result = made->takeAttributes(folder.details().folderAttributes);
    }

    // Chains of rows that must be copied one after another: rows sharing a target name in a
    // flat merge that replaces or keeps. Every other row is a chain of its own.
    std::vector<int> chains(std::vector<int> *next) const
    {
        const bool sharedNames = !m_options.preserveStructure && !m_options.numberedCopy;
        std::vector<int> heads;
        next->assign(m_plan.files.size(), -1);
        QHash<QByteArray, int> lastOfName;
        for (int row = 0; row < int(m_plan.files.size()); ++row) {
            const PlannedFile &file = m_plan.files[row];
            if (file.isFolder)
                continue;
            if (sharedNames && file.action != FileAction::Fail) {
                auto last = lastOfName.find(file.targetPath);
                if (last != lastOfName.end()) {
                    (*next)[*last] = row;
                    *last = row;
                    continue;
                }
                lastOfName.insert(file.targetPath, row);
            }
            heads.push_back(row);
        }
        return heads;
    }

    // The chains handed to one thread at a time, as the starts of runs of heads (and their end):
    // up to 64 small files of one target folder go together, so two threads seldom make files in
    // the same folder at once (each waits for the other's hold on it, and for the kernel's lock
    // on the folder) and a thread keeps one folder in use; a folder of a few dozen files is one
    // run rather than a run and its remainder on another thread. A job of few files still spreads
    // over the threads, and a large file is a run of its own.
    std::vector<std::size_t> groups(const std::vector<int> &heads, int threads) const
    {
        constexpr qint64 SmallRun = 1 << 20;
        const std::size_t longest =
            std::clamp<std::size_t>(heads.size() / std::size_t(std::max(threads, 1) * 4), 1, 64);
        std::vector<std::size_t> starts;
        starts.reserve(heads.size() / longest + 2);
        qint64 bytes = 0;
        for (std::size_t head = 0; head < heads.size(); ++head) {
            const PlannedFile &file = m_plan.files[std::size_t(heads[head])];
            const bool fresh = starts.empty() || head - starts.back() >= longest || bytes + file.size > SmallRun ||
                               m_plan.files[std::size_t(heads[starts.back()])].targetParent != file.targetParent;
            if (fresh) {
                starts.push_back(head);
                bytes = 0;
            }
            bytes += file.size;
        }
        starts.push_back(heads.size());
        return starts;
    }

    // The folders a thread copies between, held from one file to the next.
    struct HeldFolders {
        HeldFolder source;
        HeldFolder target;
    };

    void copyChain(int row, const std::vector<int> &next, HeldFolders &held)
    {
        for (; row >= 0; row = next[row])
            copyFile(m_plan.files[row], held);
    }

    FileFailures failures() const
    {
        FileFailures failures;
        for (const PlannedFile &file : m_plan.files) {
            if (file.result)
                addFailure(failures, file.result, file);
        }
        return failures;
    }

    FileFailures unprovenArrivals()
    {
        // A later file of the same name replaced an earlier one, as the existing-files policy
        // asked; only the last one is expected there.
        std::vector<int> unproven(m_plan.files.size(), 0);
        QSet<QByteArray> seen;
        for (std::size_t row = m_plan.files.size(); row-- > 0;) {
            const PlannedFile &file = m_plan.files[row];
            if (file.action == FileAction::Identical && !file.result) {
                unproven[row] = identicalUnproven(file, seen);
                continue;
            }
            if (file.isFolder || file.result || !file.published)
                continue;
            unproven[row] = sourceChangeOf(file);
            const QByteArray publishedPath = file.publishedPath();
            if (unproven[row] || seen.contains(publishedPath))
                continue;
            seen.insert(publishedPath);
            int error = 0;
            const std::shared_ptr<const platform::Folder> folder = targetFolderOf(file, &error);
            const platform::NameStatus status =
                folder ? folder->statusOf(lastComponent(publishedPath)) : platform::NameStatus{ENOENT};
            const RowDetail *detail = file.details();
            if (status.error || !status.isRegular || status.size != file.size || !detail ||
                !(status.state.identity == detail->publishedIdentity))
                unproven[row] = ENOENT;
        }
        FileFailures failures;
        for (std::size_t row = 0; row < m_plan.files.size(); ++row) {
            if (unproven[row])
                addFailure(failures, unproven[row], m_plan.files[row]);
        }
        return failures;
    }

private:
    enum class FolderState : char { Absent, Existed, Made };

    // Only the first failure is named: its path is made for it alone.
    void addFailure(FileFailures &failures, int error, const PlannedFile &file) const
    {
        failures.add(error, failures.any() ? QByteArray() : m_plan.sourcePathOf(file));
    }

    // An identical file stands for its source in the target only while both are as compared: the
    // source unchanged, and the target's file the one compared, unless a later row of the same
    // name replaced it as the policy asked. A name an earlier row published is that row's to prove.
    int identicalUnproven(const PlannedFile &file, const QSet<QByteArray> &replacedLater)
    {
        if (const int changed = sourceChangeOf(file))
            return changed;
        const RowDetail *detail = file.details();
        if (!detail || !detail->identicalTarget.identity.valid || replacedLater.contains(file.targetPath))
            return 0;
        int error = 0;
        const std::shared_ptr<const platform::Folder> folder = targetFolderOf(file, &error);
        const platform::NameStatus status =
            folder ? folder->followedStatusOf(lastComponent(file.targetPath)) : platform::NameStatus{ENOENT};
        return !status.error && status.isRegular && status.state == detail->identicalTarget ? 0 : ENOENT;
    }

    // The source file read again through its held folder, as the copy saw it (links followed only
    // where the listing followed them): ChangedWhileCopied unless it is the file copied, unchanged.
    int sourceChangeOf(const PlannedFile &file) const
    {
        int error = 0;
        const std::shared_ptr<const platform::Folder> folder = sourceFolderOf(file, &error);
        const RowDetail *detail = file.details();
        if (!folder || !detail)
            return platform::ChangedWhileCopied;
        const QByteArray name = lastComponent(file.sourcePath);
        const platform::NameStatus now =
            file.sourceThroughLink ? folder->followedStatusOf(name) : folder->statusOf(name);
        return !now.error && now.isRegular && now.state == detail->copiedSource ? 0 : platform::ChangedWhileCopied;
    }

    // The folder the row's source lies in, through the folders the listing held; ENOENT for a
    // row the run did not plan itself.
    std::shared_ptr<const platform::Folder> sourceFolderOf(const PlannedFile &file, int *error,
                                                           HeldFolder *held = nullptr) const
    {
        if (!m_plan.sourceFolders || file.sourceFolder < 0) {
            *error = ENOENT;
            return nullptr;
        }
        return held ? held->open(*m_plan.sourceFolders, file.sourceFolder, error)
                    : m_plan.sourceFolders->open(file.sourceFolder, error);
    }

    std::shared_ptr<const platform::Folder> targetFolderOf(const PlannedFile &file, int *error,
                                                           HeldFolder *held = nullptr)
    {
        if (file.targetParent < 0)
            return m_target.folder;
        const auto parentRow = std::size_t(file.targetParent);
        if (m_made[parentRow] != FolderState::Absent)
            return held ? held->open(m_folders, m_nodes[parentRow], error) : m_folders.open(m_nodes[parentRow], error);
        const int parentResult = m_plan.files[parentRow].result;
        *error = parentResult ? parentResult : ENOENT;
        return nullptr;
    }

    // Rows the plan already failed carry their result from the start (executePlan).
    void copyFile(PlannedFile &file, HeldFolders &held)
    {
        if (file.action == FileAction::Fail) {
            countFile();
            return;
        }
        // Cancelled: files already being copied finish, no other starts; the source stays.
        if (m_context.cancel.stop_requested()) {
            file.result = ECANCELED;
            countFile();
            return;
        }
        if (file.targetParent >= 0)
            ensureFolder(std::size_t(file.targetParent));
        if (const std::shared_ptr<const platform::Folder> folder = targetFolderOf(file, &file.result, &held.target)) {
            if (file.action == FileAction::Identical && stillIdentical(*folder, file)) {
                countFile();
                return;
            }
            RunProgress::FileInFlight inFlight(m_progress, m_sourcePrefix, file.sourcePath, file.size);
            file.result = copyInto(*folder, file, inFlight, held.source);
        }
        countFile();
    }

    // An identical file is left alone while the target's file is still the one compared (or, for
    // a name an earlier row of this plan publishes, that row's copy). One that changed or went
    // since the plan is no longer known to be identical: the existing-files policy decides after all.
    bool stillIdentical(const platform::Folder &folder, PlannedFile &file) const
    {
        RowDetail *detail = file.detail.get();
        if (!detail || !detail->identicalTarget.identity.valid)
            return true;
        const platform::NameStatus now = folder.followedStatusOf(lastComponent(file.targetPath));
        if (!now.error && now.isRegular && now.state == detail->identicalTarget)
            return true;
        file.action = policyAction();
        detail->identicalTarget = {};
        return false;
    }

    FileAction policyAction() const
    {
        if (m_options.preserveStructure)
            return FileAction::Overwrite;
        if (m_options.preserveOriginal)
            return FileAction::KeepOriginal;
        return m_options.numberedCopy ? FileAction::CopyNumbered : FileAction::Overwrite;
    }

    int copyInto(const platform::Folder &folder, PlannedFile &file, RunProgress::FileInFlight &inFlight,
                 HeldFolder &heldSource)
    {
        const QByteArray name = lastComponent(file.targetPath);
        if (file.action == FileAction::KeepOriginal) {
            // The original may have gone since the plan: then the file is copied after all.
            if (const int state = folder.originalFileState(name); state != ENOENT)
                return state;
        }
        int error = 0;
        const std::shared_ptr<const platform::Folder> sourceFolder = sourceFolderOf(file, &error, &heldSource);
        if (!sourceFolder)
            return error;
        const platform::SeenSource seen{file.sourceIdentity,
                                        file.sourceThroughLink ? platform::SourceName::TrustedLink
                                                               : platform::SourceName::File,
                                        file.seenStatus()};
        platform::StageOptions stageOptions;
        stageOptions.counter = byteCounter();
        if (m_context.writeOut)
            stageOptions.writeOut = m_context.writeOut->next();
        if (m_options.verify) {
            stageOptions.verification = platform::Verification::ReadBack;
            stageOptions.onVerifying = [&inFlight] { inFlight.setVerifying(); };
        }
        platform::StagedCopy copy;
        error = copy.stage(*sourceFolder, lastComponent(file.sourcePath), folder, stageOptions, &seen);
        if (error)
            return error;
        file.size = copy.size();
        error = publish(copy, folder, name, file);
        // Only a move proves its rows again before the source goes: the source as copied, and the
        // file its name was given to.
        if (!error && m_options.move) {
            RowDetail &detail = file.details();
            detail.copiedSource = copy.sourceState();
            detail.publishedIdentity = copy.publishedState().identity;
        }
        file.verified = !error && copy.verified();
        return error;
    }

    int publish(platform::StagedCopy &copy, const platform::Folder &folder, const QByteArray &name, PlannedFile &file)
    {
        const QByteArray folderPart = file.targetPath.left(file.targetPath.size() - name.size());
        if (m_options.preserveStructure || (!m_options.preserveOriginal && !m_options.numberedCopy)) {
            const int error = publishReplacing(copy, file.targetPath, name);
            if (!error)
                published(copy, file, file.targetPath);
            return error;
        }
        int error = copy.publishNew(name);
        if (error != EEXIST) {
            if (!error)
                published(copy, file, file.targetPath);
            return error;
        }
        if (m_options.preserveOriginal) {
            // Someone else's file took the name since the plan: it is the original now.
            const int state = folder.originalFileState(name);
            return state == ENOENT ? EEXIST : state;
        }
        // The planned number was taken since the plan: claim the next free one.
        const QByteArray ownName = lastComponent(file.sourcePath);
        const std::lock_guard lock(m_namesMutex);
        int number = m_context.numberedNames.firstNumberFor(ownName);
        QByteArray candidate;
        while ((error = copy.publishNew(candidate = numberedCandidate(ownName, number))) == EEXIST)
            ++number;
        m_context.numberedNames.remember(ownName, error ? number : number + 1);
        if (!error)
            published(copy, file, folderPart + candidate);
        return error;
    }

    // With "keep replaced files in the trash" the file replaced is recorded before the copy that
    // took its name, so an undo puts the copy away before it brings the old file back.
    int publishReplacing(platform::StagedCopy &copy, const QByteArray &targetPath, const QByteArray &name)
    {
        if (!m_options.keepReplaced)
            return copy.publishReplacing(name);
        platform::ReplacedFile replaced;
        const int error = copy.publishKeepingReplaced(name, &replaced);
        if (!error && replaced.entry.isValid() && m_context.journal)
            m_context.journal->fileReplaced(m_target.folder->pathOf(targetPath), replaced);
        return error;
    }

    void published(const platform::StagedCopy &copy, PlannedFile &file, const QByteArray &path)
    {
        file.setPublishedPath(path);
        if (m_context.journal)
            m_context.journal->filePublished(m_target.folder->pathOf(path), copy.publishedState());
    }

    platform::StagedCopy::ByteCounter byteCounter() const
    {
        if (!m_progress)
            return {};
        RunProgress *progress = m_progress;
        return [progress](qint64 bytes) {
            progress->folderBytesDone.fetch_add(bytes, std::memory_order_relaxed);
            progress->runBytesDone.fetch_add(bytes, std::memory_order_relaxed);
        };
    }

    void countFile()
    {
        if (!m_progress)
            return;
        m_progress->folderFilesDone.fetch_add(1, std::memory_order_relaxed);
        m_progress->runFilesDone.fetch_add(1, std::memory_order_relaxed);
    }

    const MergeOptions &m_options;
    FolderPlan &m_plan;
    const ExecutionContext &m_context;
    const TargetFolder &m_target;
    RunProgress *m_progress;
    const QByteArray m_sourcePrefix;                // for the rows' paths the progress names
    FolderTree m_folders;                           // the folders of the tree copy in the target
    std::vector<int> m_nodes;                       // by row: a folder row's node in m_folders
    std::vector<FolderState> m_made;                // by row: whether the folder is there to copy into
    std::vector<std::vector<std::size_t>> m_levels; // a tree copy's folder rows by depth
    std::vector<std::once_flag> m_madeOnce;         // by row: a folder row made (or failed) once
    std::mutex m_namesMutex;
};

void startProgress(RunProgress *progress, const FolderPlan &plan)
{
    if (!progress)
        return;
    qint64 files = 0;
    qint64 bytes = 0;
    for (const PlannedFile &file : plan.files) {
        if (file.isFolder)
            continue;
        ++files;
        if (file.action != FileAction::Fail && file.action != FileAction::KeepOriginal &&
            file.action != FileAction::Identical)
            bytes += file.size;
    }
    progress->folderFilesDone = 0;
    progress->folderBytesDone = 0;
    progress->folderFilesTotal = files;
    progress->folderBytesTotal = bytes;
}

} // namespace

platform::WriteOut CopyWriteOut::next()
{
    const qint64 copy = m_copies.fetch_add(1, std::memory_order_relaxed);
    if (copy % LookEvery == 0)
        look(copy);
    return m_turns == 0 && m_high.load(std::memory_order_relaxed) ? platform::WriteOut::Started
                                                                  : platform::WriteOut::Deferred;
}

void CopyWriteOut::look(qint64 copy)
{
    const std::optional<platform::DirtyPages> pages = m_reader ? m_reader() : std::nullopt;
    const bool high = pages ? pages->dirty * 2 >= pages->backgroundThreshold : copy >= DeferredCopies;
    const std::lock_guard lock(m_mutex);
    if (m_high.exchange(high, std::memory_order_relaxed) && !high)
        m_turnFree.notify_all();
}

CopyWriteOut::Turn::Turn(CopyWriteOut *writeOut)
    : m_writeOut(writeOut)
{
    if (!m_writeOut)
        return;
    std::unique_lock lock(m_writeOut->m_mutex);
    m_writeOut->m_turnFree.wait(lock, [this] {
        return m_writeOut->m_turns == 0 || !m_writeOut->m_high.load(std::memory_order_relaxed) ||
               m_writeOut->m_copying < m_writeOut->m_turns;
    });
    ++m_writeOut->m_copying;
}

CopyWriteOut::Turn::~Turn()
{
    if (!m_writeOut)
        return;
    const std::lock_guard lock(m_writeOut->m_mutex);
    --m_writeOut->m_copying;
    m_writeOut->m_turnFree.notify_one();
}

ExecutionOutcome executePlan(const MergeOptions &options, FolderPlan &plan, const ExecutionContext &context,
                             ArrivalCheck arrivalCheck)
{
    RunProgress *progress = context.progress;
    startProgress(progress, plan);
    // What the plan already knows cannot arrive, folders included (a subfolder that could not be
    // read has no rows of its own, yet its files did not reach the target).
    for (PlannedFile &file : plan.files) {
        if (file.action == FileAction::Fail)
            file.result = file.error;
    }
    const int threads = plan.copyThreads;
    PlanExecution execution(options, plan, context);
    if (options.preserveStructure)
        execution.sortFoldersByLevel();
    std::vector<int> next;
    const std::vector<int> heads = execution.chains(&next);
    const std::vector<std::size_t> groups = execution.groups(heads, threads);
    forEachInParallel(context.pool, groups.size() - 1, threads, [&](std::size_t group) {
        const CopyWriteOut::Turn turn(context.writeOut);
        PlanExecution::HeldFolders held;
        for (std::size_t head = groups[group]; head < groups[group + 1]; ++head)
            execution.copyChain(heads[head], next, held);
    });
    if (options.preserveStructure) {
        execution.makeRemainingFolders(threads);
        execution.finishFolders(threads);
    }
    if (progress)
        progress->setCurrentFile({});
    ExecutionOutcome outcome;
    if (arrivalCheck == ArrivalCheck::Prove)
        outcome.missing = execution.unprovenArrivals();
    outcome.failures = execution.failures();
    return outcome;
}

} // namespace quillmere::engine
