#include "engine/sourcetree.h"

#include "engine/parallel.h"

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace quillmere::engine {

namespace {

// Reads a run's file statuses on a second thread while the walk goes on. The walk hands over the
// rows it has made once their vector no longer moves (it has taken its room for a run, see
// TreeWalk::append), a few hundred at a time; the follower reads them in order and stops when
// the walk finishes, leaving what it has not reached to readFileStatuses.
class StatusFollower final
{
public:
    explicit StatusFollower(FolderTree &folders)
        : m_folders(folders)
    {
    }

    // The walk's side: rows [0, count) at base are complete and stay there until finish().
    void handOver(PlannedFile *base, std::size_t count)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_base = base;
            m_handedOver = count;
        }
        m_changed.notify_all();
    }

    // No more rows: returns once the follower has let go of them (after the rows it is reading,
    // or at once when it has not started).
    void finish()
    {
        std::unique_lock lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_following; });
    }

    // The follower's side, on a thread of its own; returns when the walk has finished.
    void follow();

    // The rows from the first whose statuses were read; final once finish() has returned.
    std::size_t rowsRead() const { return m_read; }

private:
    static constexpr std::size_t Turn = 256;

    FolderTree &m_folders;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    PlannedFile *m_base = nullptr;
    std::size_t m_handedOver = 0;
    std::size_t m_read = 0;
    bool m_finished = false;
    bool m_following = false;
};

class TreeWalk final
{
public:
    TreeWalk(const platform::FileIdentity &skipped, PlanPurpose purpose, std::stop_token cancel, std::size_t rowLimit,
             SourceTree &tree, StatusFollower *follower = nullptr)
        : m_skipped(skipped)
        , m_purpose(purpose)
        , m_cancel(std::move(cancel))
        , m_rowLimit(rowLimit)
        , m_tree(tree)
        , m_follower(follower)
    {
    }

    // Returns the listing error of the folder itself; failures below it are counted instead. The
    // folder is not held while its subfolders are walked: a deep tree needs no descriptor per level.
    int walk(int node, const QByteArray &relativeFolder)
    {
        if (m_cancel.stop_requested())
            return ECANCELED;
        if (m_tree.error) // past the row limit: nothing more is listed
            return m_tree.error;
        int error = 0;
        std::shared_ptr<const platform::Folder> folder = m_tree.folders->open(node, &error);
        if (!folder)
            return error;
        // Each subfolder is opened on its way in, which tells its identity.
        const platform::DirectoryListing listing = folder->list(platform::FolderIdentities::Skipped);
        folder.reset();
        if (listing.error)
            return listing.error;
        if (listing.entries.size() > m_rowLimit - std::min(m_rowLimit, m_tree.rows.size()))
            return E2BIG;
        for (const platform::DirectoryEntry &entry : listing.entries)
            visit(node, relativeFolder, entry);
        return 0;
    }

    std::vector<platform::FileIdentity> ancestors;

private:
    // Memory a process writes for the first time costs it a page fault a page, and a vector that
    // doubles as it fills writes its rows again into fresh memory at each step: twice the final
    // size in all. A run's walk that has grown past a few thousand rows therefore takes room for
    // a million at once, or four times what it holds: room not yet written is only address space,
    // and a run lets go of its plan when the folder is done. A preview keeps every folder's plan
    // and grows as vectors do.
    // A follower reading statuses meanwhile gets the rows once they have that room, and is
    // finished before they would move again.
    void append(PlannedFile &&row)
    {
        constexpr std::size_t GrowFrom = 4096;
        constexpr std::size_t RunRoom = std::size_t(1) << 20;
        constexpr std::size_t HandOverEvery = 256;
        std::vector<PlannedFile> &rows = m_tree.rows;
        if (m_purpose == PlanPurpose::Run && rows.size() == rows.capacity() && rows.size() >= GrowFrom) {
            if (m_follower && m_handedOver > 0) {
                m_follower->finish();
                m_follower = nullptr;
            }
            rows.reserve(std::max(RunRoom, rows.size() * 4));
        }
        rows.push_back(std::move(row));
        if (m_follower && rows.capacity() >= RunRoom && rows.size() >= m_handedOver + HandOverEvery) {
            m_handedOver = rows.size();
            m_follower->handOver(rows.data(), m_handedOver);
        }
    }

    void visit(int node, const QByteArray &relativeFolder, const platform::DirectoryEntry &entry)
    {
        PlannedFile row;
        row.sourcePath = relativeFolder.isEmpty() ? entry.name : relativeFolder + '/' + entry.name;
        row.sourceFolder = node;
        row.sourceThroughLink = entry.link;
        if (entry.foreignLink) {
            // Another user's link is never followed with the runner's rights, whatever it leads to.
            row.error = platform::SourceLinkOfAnotherUser;
            append(std::move(row));
            return;
        }
        switch (entry.kind) {
        case platform::EntryKind::File:
            append(std::move(row));
            // A run looks at its files after the walk, in parallel.
            if (m_purpose == PlanPurpose::Preview)
                readStatus(m_tree.rows.back(), *m_tree.folders, m_held);
            return;
        case platform::EntryKind::Special:
            row.error = platform::NotARegularFile;
            append(std::move(row));
            return;
        case platform::EntryKind::Broken:
            row.error = entry.error;
            append(std::move(row));
            return;
        case platform::EntryKind::Folder:
            row.isFolder = true;
            enterFolder(std::move(row), entry);
            return;
        }
    }

    // The target (when a link inside the source leads to it) and a folder being visited already
    // (a link loop) are not entered.
    bool passedBy(const platform::FileIdentity &identity) const
    {
        return identity.valid &&
               (identity == m_skipped || std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end());
    }

    void enterFolder(PlannedFile row, const platform::DirectoryEntry &entry)
    {
        if (passedBy(entry.identity))
            return;
        // Only the folder listed is entered, not one swapped in for it since: a linked folder is
        // known by what the listing found, a plain one by what its first open finds.
        const int child = m_tree.folders->add(row.sourceFolder, entry.name, entry.identity);
        int error = 0;
        std::shared_ptr<const platform::Folder> folder = m_tree.folders->open(child, &error);
        const platform::FileIdentity identity = folder ? folder->identity() : entry.identity;
        if (folder && passedBy(identity))
            return;
        if (folder && m_purpose == PlanPurpose::Run)
            row.details().folderAttributes = folder->attributes();
        folder.reset(); // not held while its own subfolders are walked
        const std::size_t index = m_tree.rows.size();
        const QByteArray relative = row.sourcePath;
        append(std::move(row));
        if (!error) {
            ancestors.push_back(identity);
            error = walk(child, relative);
            ancestors.pop_back();
        }
        if (error == ECANCELED || error == E2BIG)
            m_tree.error = error;
        m_tree.rows[index].error = error;
    }

public:
    static void readStatus(PlannedFile &row, FolderTree &folders, HeldFolder &held)
    {
        int error = 0;
        const std::shared_ptr<const platform::Folder> folder = held.open(folders, row.sourceFolder, &error);
        if (!folder) {
            row.error = error;
            return;
        }
        const platform::NameStatus status = folder->followedStatusOf(lastComponent(row.sourcePath));
        row.error = status.error;
        row.size = status.size;
        row.modifiedNs = status.state.modifiedNs;
        row.changedNs = status.state.changedNs;
        row.accessedNs = status.accessedNs;
        row.mode = status.mode;
        row.sourceIdentity = status.state.identity;
    }

private:
    const platform::FileIdentity m_skipped;
    const PlanPurpose m_purpose;
    const std::stop_token m_cancel;
    const std::size_t m_rowLimit;
    SourceTree &m_tree;
    HeldFolder m_held; // a preview's files are looked at as they are listed
    StatusFollower *m_follower;
    std::size_t m_handedOver = 0;
};

void StatusFollower::follow()
{
    std::unique_lock lock(m_mutex);
    if (m_finished)
        return;
    m_following = true;
    HeldFolder held;
    for (;;) {
        m_changed.wait(lock, [this] { return m_finished || m_handedOver > m_read; });
        if (m_finished)
            break;
        PlannedFile *const base = m_base;
        const std::size_t from = m_read;
        const std::size_t end = std::min(m_handedOver, from + Turn);
        lock.unlock();
        // Only the walk's thread writes to a row after it is handed over: a folder row's error,
        // once its subfolders are walked. Folder rows are passed over here.
        for (std::size_t index = from; index < end; ++index) {
            if (PlannedFile &row = base[index]; !row.isFolder && !row.error)
                TreeWalk::readStatus(row, m_folders, held);
        }
        lock.lock();
        m_read = end;
    }
    m_following = false;
    lock.unlock();
    m_changed.notify_all();
}

// Waking a thread costs about as much as a few dozen status reads: a small folder's are read on
// the calling thread.
constexpr std::size_t ParallelReadsFrom = 32;

} // namespace

SourceTree walkSourceTree(const std::shared_ptr<const platform::Folder> &root, const platform::FileIdentity &skipped,
                          PlanPurpose purpose, std::stop_token cancel, std::size_t rowLimit, WorkerPool *follower)
{
    SourceTree tree;
    tree.folders = std::make_shared<FolderTree>(root, FolderTree::Side::Source, treeDescriptorBudget());
    const bool followed = follower && purpose == PlanPurpose::Run && follower->threadCount() > 1;
    std::optional<StatusFollower> statuses;
    if (followed)
        statuses.emplace(*tree.folders);
    const auto walkTree = [&] {
        TreeWalk walk(skipped, purpose, std::move(cancel), rowLimit, tree, statuses ? &*statuses : nullptr);
        walk.ancestors.push_back(root->identity());
        if (const int error = walk.walk(FolderTree::Root, QByteArray()))
            tree.error = error;
    };
    if (followed) {
        forEachInParallel(follower, 2, 2, [&](std::size_t part) {
            if (part == 1) {
                statuses->follow();
                return;
            }
            // Finished however the walk ends, so the follower never waits for rows that do not come.
            const auto done = qScopeGuard([&statuses] { statuses->finish(); });
            walkTree();
        });
        tree.statusesFrom = statuses->rowsRead();
    } else {
        walkTree();
    }
    tree.statusesRead = purpose == PlanPurpose::Preview;
    return tree;
}

bool statusesWorthThreads(const SourceTree &tree)
{
    return tree.rows.size() >= ParallelReadsFrom;
}

void readFileStatuses(SourceTree &tree, WorkerPool *pool, int threads)
{
    if (tree.statusesRead || tree.error)
        return;
    // Rows go out a few at a time, so a thread mostly finds the next row's folder in its hands.
    // Those a follower read during the walk are done.
    const std::size_t first = std::min(tree.statusesFrom, tree.rows.size());
    const std::size_t rows = tree.rows.size() - first;
    const std::size_t perTurn = std::clamp<std::size_t>(rows / std::size_t(std::max(threads, 1) * 4), 1, 64);
    const auto readTurn = [&tree, first, rows, perTurn](std::size_t turn) {
        HeldFolder held;
        const std::size_t end = first + std::min(rows, (turn + 1) * perTurn);
        for (std::size_t index = first + turn * perTurn; index < end; ++index) {
            if (PlannedFile &row = tree.rows[index]; !row.isFolder && !row.error)
                TreeWalk::readStatus(row, *tree.folders, held);
        }
    };
    forEachInParallel(pool, (rows + perTurn - 1) / perTurn, statusesWorthThreads(tree) ? threads : 1, readTurn);
    tree.statusesRead = true;
}

SourceTree listSourceTree(const std::shared_ptr<const platform::Folder> &root, const platform::FileIdentity &skipped,
                          PlanPurpose purpose, std::stop_token cancel, WorkerPool *pool, int threads)
{
    SourceTree tree = walkSourceTree(root, skipped, purpose, std::move(cancel), SIZE_MAX);
    readFileStatuses(tree, pool, threads);
    return tree;
}

} // namespace quillmere::engine
