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
    TreeWalk(const platform::FileIdentity &skipped, bool keepFolders, std::stop_token cancel, SourceTree &tree)
        : m_skipped(skipped)
        , m_keepFolders(keepFolders)
        , m_cancel(std::move(cancel))
        , m_tree(tree)
    {
    }

    // Returns the listing error of the folder itself; failures below it are counted instead.
    int walk(const std::shared_ptr<const platform::Folder> &folder, const QByteArray &relativeFolder)
    {
        if (m_cancel.stop_requested())
            return ECANCELED;
        const platform::DirectoryListing listing = folder->list();
        if (listing.error)
            return listing.error;
        for (const platform::DirectoryEntry &entry : listing.entries)
            visit(folder, relativeFolder, entry);
        return 0;
    }

    std::vector<platform::FileIdentity> ancestors;

private:
    void visit(const std::shared_ptr<const platform::Folder> &folder, const QByteArray &relativeFolder,
               const platform::DirectoryEntry &entry)
    {
        const QByteArray relative = relativeFolder.isEmpty() ? entry.name : relativeFolder + '/' + entry.name;
        const qsizetype nameStart = relative.size() - entry.name.size();
        switch (entry.kind) {
        case platform::EntryKind::File:
            // A kept folder is still open after the walk: its files are looked at then, in parallel.
            m_tree.items.push_back({relative, nameStart, false, 0, 0, 0, m_keepFolders ? folder : nullptr});
            if (!m_keepFolders)
                readStatus(m_tree.items.back(), *folder);
            return;
        case platform::EntryKind::Special:
            m_tree.items.push_back({relative, nameStart, false, platform::NotARegularFile, 0, 0, nullptr});
            return;
        case platform::EntryKind::Broken:
            m_tree.items.push_back({relative, nameStart, false, entry.error, 0, 0, nullptr});
            return;
        case platform::EntryKind::Folder:
            enterFolder(folder, relative, nameStart, entry);
            return;
        }
    }

    void enterFolder(const std::shared_ptr<const platform::Folder> &parent, const QByteArray &relative,
                     qsizetype nameStart, const platform::DirectoryEntry &entry)
    {
        if (entry.identity == m_skipped ||
            std::find(ancestors.begin(), ancestors.end(), entry.identity) != ancestors.end())
            return;
        const std::size_t index = m_tree.items.size();
        m_tree.items.push_back({relative, nameStart, true, 0, 0, 0, m_keepFolders ? parent : nullptr});
        int error = 0;
        const std::shared_ptr<const platform::Folder> folder = parent->openChild(entry.name, &error);
        // The folder listed may have been swapped for another since: only the one seen is entered.
        if (folder && folder->identity() != entry.identity)
            error = ENOENT;
        if (!error) {
            ancestors.push_back(entry.identity);
            error = walk(folder, relative);
            ancestors.pop_back();
        }
        if (error == ECANCELED)
            m_tree.error = ECANCELED;
        m_tree.items[index].error = error;
    }

public:
    static void readStatus(SourceItem &item, const platform::Folder &folder)
    {
        const platform::NameStatus status = folder.followedStatusOf(item.name());
        item.error = status.error;
        item.size = status.size;
        item.modified = status.modified;
    }

private:
    const platform::FileIdentity m_skipped;
    const bool m_keepFolders;
    const std::stop_token m_cancel;
    SourceTree &m_tree;
};

} // namespace

QByteArray SourceTree::sourcePath(const SourceItem &item) const
{
    return base + '/' + item.relativePath;
}

SourceTree listSourceTree(const std::shared_ptr<const platform::Folder> &root, const platform::FileIdentity &skipped,
                          bool keepFolders, std::stop_token cancel, WorkerPool *pool, int threads)
{
    SourceTree tree;
    tree.base = withoutTrailingSlashes(root->path()); // "" for "/", so joined paths read cleanly
    TreeWalk walk(skipped, keepFolders, std::move(cancel), tree);
    walk.ancestors.push_back(root->identity());
    if (const int error = walk.walk(root, QByteArray()))
        tree.error = error;
    if (keepFolders && !tree.error) {
        forEachInParallel(pool, tree.items.size(), threads, [&tree](std::size_t index) {
            SourceItem &item = tree.items[index];
            if (!item.folder && !item.error && item.parent)
                TreeWalk::readStatus(item, *item.parent);
        });
    }
    return tree;
}

} // namespace quillmere::engine
