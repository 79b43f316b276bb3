#include "engine/sourcetree.h"

#include "engine/parallel.h"
#include "platform/trailingslash.h"

#include <algorithm>
#include <cerrno>

namespace quillmere::engine {

namespace {

class TreeWalk final
{
public:
    TreeWalk(const platform::FileIdentity &skipped, PlanPurpose purpose, std::stop_token cancel, SourceTree &tree)
        : m_skipped(skipped)
        , m_purpose(purpose)
        , m_cancel(std::move(cancel))
        , m_tree(tree)
    {
    }

    // Returns the listing error of the folder itself; failures below it are counted instead. The
    // folder is not held while its subfolders are walked: a deep tree needs no descriptor per level.
    int walk(int node, const QByteArray &relativeFolder)
    {
        if (m_cancel.stop_requested())
            return ECANCELED;
        int error = 0;
        std::shared_ptr<const platform::Folder> folder = m_tree.folders->open(node, &error);
        if (!folder)
            return error;
        const platform::DirectoryListing listing = folder->list();
        folder.reset();
        if (listing.error)
            return listing.error;
        for (const platform::DirectoryEntry &entry : listing.entries)
            visit(node, relativeFolder, entry);
        return 0;
    }

    std::vector<platform::FileIdentity> ancestors;

private:
    void visit(int node, const QByteArray &relativeFolder, const platform::DirectoryEntry &entry)
    {
        const QByteArray relative = relativeFolder.isEmpty() ? entry.name : relativeFolder + '/' + entry.name;
        SourceItem item;
        item.relativePath = relative;
        item.nameStart = relative.size() - entry.name.size();
        item.parent = node;
        item.throughLink = entry.link;
        if (entry.foreignLink) {
            // Another user's link is never followed with the runner's rights, whatever it leads to.
            item.error = platform::SourceLinkOfAnotherUser;
            m_tree.items.push_back(std::move(item));
            return;
        }
        switch (entry.kind) {
        case platform::EntryKind::File:
            m_tree.items.push_back(std::move(item));
            // A run looks at its files after the walk, in parallel.
            if (m_purpose == PlanPurpose::Preview)
                readStatus(m_tree.items.back(), *m_tree.folders);
            return;
        case platform::EntryKind::Special:
            item.error = platform::NotARegularFile;
            m_tree.items.push_back(std::move(item));
            return;
        case platform::EntryKind::Broken:
            item.error = entry.error;
            m_tree.items.push_back(std::move(item));
            return;
        case platform::EntryKind::Folder:
            item.folder = true;
            enterFolder(std::move(item), entry);
            return;
        }
    }

    void enterFolder(SourceItem item, const platform::DirectoryEntry &entry)
    {
        if (entry.identity == m_skipped ||
            std::find(ancestors.begin(), ancestors.end(), entry.identity) != ancestors.end())
            return;
        const std::size_t index = m_tree.items.size();
        const QByteArray relative = item.relativePath;
        // Only the folder listed is entered, not one swapped in for it since.
        const int child = m_tree.folders->add(item.parent, entry.name, entry.identity);
        m_tree.items.push_back(std::move(item));
        int error = 0;
        if (const std::shared_ptr<const platform::Folder> folder = m_tree.folders->open(child, &error))
            m_tree.items[index].folderAttributes = folder->attributes();
        if (!error) {
            ancestors.push_back(entry.identity);
            error = walk(child, relative);
            ancestors.pop_back();
        }
        if (error == ECANCELED)
            m_tree.error = ECANCELED;
        m_tree.items[index].error = error;
    }

public:
    static void readStatus(SourceItem &item, FolderTree &folders)
    {
        int error = 0;
        const std::shared_ptr<const platform::Folder> folder = folders.open(item.parent, &error);
        if (!folder) {
            item.error = error;
            return;
        }
        const platform::NameStatus status = folder->followedStatusOf(item.name());
        item.error = status.error;
        item.size = status.size;
        item.modified = status.modified;
        item.identity = status.state.identity;
    }

private:
    const platform::FileIdentity m_skipped;
    const PlanPurpose m_purpose;
    const std::stop_token m_cancel;
    SourceTree &m_tree;
};

} // namespace

QByteArray SourceTree::sourcePath(const SourceItem &item) const
{
    return base + '/' + item.relativePath;
}

SourceTree listSourceTree(const std::shared_ptr<const platform::Folder> &root, const platform::FileIdentity &skipped,
                          PlanPurpose purpose, std::stop_token cancel, WorkerPool *pool, int threads)
{
    SourceTree tree;
    tree.base = withoutTrailingSlashes(root->path()); // "" for "/", so joined paths read cleanly
    tree.folders = std::make_shared<FolderTree>(root, FolderTree::Side::Source, treeDescriptorBudget());
    TreeWalk walk(skipped, purpose, std::move(cancel), tree);
    walk.ancestors.push_back(root->identity());
    if (const int error = walk.walk(FolderTree::Root, QByteArray()))
        tree.error = error;
    if (purpose == PlanPurpose::Run && !tree.error) {
        // Waking a thread costs about as much as a few dozen status reads: a small folder's are
        // read on this thread.
        constexpr std::size_t ParallelReadsFrom = 32;
        const int readThreads = tree.items.size() < ParallelReadsFrom ? 1 : threads;
        forEachInParallel(pool, tree.items.size(), readThreads, [&tree](std::size_t index) {
            SourceItem &item = tree.items[index];
            if (!item.folder && !item.error)
                TreeWalk::readStatus(item, *tree.folders);
        });
    }
    return tree;
}

} // namespace quillmere::engine
