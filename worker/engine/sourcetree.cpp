/*
 * Builds the list of what lies below a source folder by recursion. walk() lists one folder,
 * visit() sorts each entry into items or failures, and enterFolder() records a subfolder and calls
 * walk() again. The levels share one SourceTree, held by reference, and the ancestors stack.
 */
#include "worker/engine/sourcetree.h"

#include "common/trailingslash.h"
#include "platform/directorylisting.h"
#include "platform/filecopy.h"

#include <QStringBuilder>

#include <algorithm>

namespace quillmere::worker {

namespace {

class TreeWalk final
{
public:
    TreeWalk(const QByteArray &root, const platform::FileIdentity &skipped, SourceTree &tree)
        : m_top(root)
        , m_root(withoutTrailingSlashes(root))
        , m_skipped(skipped)
        , m_tree(tree)
    {
    }

    // Returns the listing error of the folder itself; failures below it are counted instead.
    int walk(const QByteArray &relativeFolder)
    {
        // The root is listed under the name it was given, because m_root is empty for "/"; below
        // it the join still works, as "" and "etc" give "/etc".
        const QByteArray folderPath = relativeFolder.isEmpty() ? m_top : m_root % '/' % relativeFolder;
        platform::DirectoryListing listing = platform::listDirectorySorted(folderPath);
        if (listing.error)
            return listing.error;
        for (platform::DirectoryEntry &entry : listing.entries)
            visit(relativeFolder, entry);
        return 0;
    }

    // Holds the path from the root to the folder being walked, not every folder seen, so a folder
    // reached through two separate links is listed twice.
    std::vector<platform::FileIdentity> ancestors;

private:
    void visit(const QByteArray &relativeFolder, const platform::DirectoryEntry &entry)
    {
        const QByteArray relative = relativeFolder.isEmpty() ? entry.name : relativeFolder % '/' % entry.name;
        // For "docs/a.txt" this is 10 - 5 = 5, the index of the "a".
        const qsizetype nameStart = relative.size() - entry.name.size();
        switch (entry.kind) {
        case platform::EntryKind::File:
            m_tree.items.push_back({relative, nameStart, false});
            return;
        case platform::EntryKind::Special:
            m_tree.failures.add(platform::NotARegularFile, m_root % '/' % relative);
            return;
        case platform::EntryKind::Broken:
            m_tree.failures.add(entry.error, m_root % '/' % relative);
            return;
        case platform::EntryKind::Folder:
            enterFolder(relative, nameStart, entry.identity);
            return;
        }
    }

    void enterFolder(const QByteArray &relative, qsizetype nameStart, const platform::FileIdentity &identity)
    {
        // Leaving here adds no failure, so a link loop does not make the source count as
        // incomplete.
        if (identity == m_skipped || std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
            return;
        // Added before its contents, so a reader going through items in order meets a parent
        // before its children; it stays even if the walk below fails.
        m_tree.items.push_back({relative, nameStart, true});
        ancestors.push_back(identity);
        if (const int error = walk(relative))
            m_tree.failures.add(error, m_root % '/' % relative);
        ancestors.pop_back();
    }

    const QByteArray m_top;
    const QByteArray m_root; // without a trailing slash ("" for "/"), so joined paths read cleanly
    const platform::FileIdentity m_skipped;
    SourceTree &m_tree;
};

} // namespace

SourceTree listSourceTree(const QByteArray &root, const platform::FileIdentity &skipped)
{
    SourceTree tree;
    tree.base = withoutTrailingSlashes(root);
    TreeWalk walk(root, skipped, tree);
    // Must come before the first walk, or a link back to the root would be entered once more.
    walk.ancestors.push_back(platform::identityOf(root));
    tree.error = walk.walk(QByteArray());
    return tree;
}

} // namespace quillmere::worker
