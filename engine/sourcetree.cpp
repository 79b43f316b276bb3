#include "engine/sourcetree.h"

#include "engine/parallel.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace quillmere::engine {

namespace {

class TreeWalk final
{
public:
    TreeWalk(const platform::FileIdentity &skipped, PlanPurpose purpose, std::stop_token cancel, std::size_t rowLimit,
             SourceTree &tree)
        : m_skipped(skipped)
        , m_purpose(purpose)
        , m_cancel(std::move(cancel))
        , m_rowLimit(rowLimit)
        , m_tree(tree)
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
    void append(PlannedFile &&row)
    {
        constexpr std::size_t GrowFrom = 4096;
        constexpr std::size_t RunRoom = std::size_t(1) << 20;
        std::vector<PlannedFile> &rows = m_tree.rows;
        if (m_purpose == PlanPurpose::Run && rows.size() == rows.capacity() && rows.size() >= GrowFrom)
            rows.reserve(std::max(RunRoom, rows.size() * 4));
        rows.push_back(std::move(row));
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
        row.modified = status.modified;
        row.sourceIdentity = status.state.identity;
    }

private:
    const platform::FileIdentity m_skipped;
    const PlanPurpose m_purpose;
    const std::stop_token m_cancel;
    const std::size_t m_rowLimit;
    SourceTree &m_tree;
    HeldFolder m_held; // a preview's files are looked at as they are listed
};

// Waking a thread costs about as much as a few dozen status reads: a small folder's are read on
// the calling thread.
constexpr std::size_t ParallelReadsFrom = 32;

} // namespace

SourceTree walkSourceTree(const std::shared_ptr<const platform::Folder> &root, const platform::FileIdentity &skipped,
                          PlanPurpose purpose, std::stop_token cancel, std::size_t rowLimit)
{
    SourceTree tree;
    tree.folders = std::make_shared<FolderTree>(root, FolderTree::Side::Source, treeDescriptorBudget());
    TreeWalk walk(skipped, purpose, std::move(cancel), rowLimit, tree);
    walk.ancestors.push_back(root->identity());
    if (const int error = walk.walk(FolderTree::Root, QByteArray()))
        tree.error = error;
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
    const std::size_t rows = tree.rows.size();
    const std::size_t perTurn = std::clamp<std::size_t>(rows / std::size_t(std::max(threads, 1) * 4), 1, 64);
    const auto readTurn = [&tree, rows, perTurn](std::size_t turn) {
        HeldFolder held;
        const std::size_t end = std::min(rows, (turn + 1) * perTurn);
        for (std::size_t index = turn * perTurn; index < end; ++index) {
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
