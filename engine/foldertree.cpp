/*
 * Hands out the folders of a tree by index while capping how many stay open. Nodes are only
 * appended, so an index from add() holds for the tree's lifetime. open() takes the lock;
 * openLocked() climbs to the nearest open ancestor and opens downwards from there, keep()
 * recording each folder on the way.
 */
#include "engine/foldertree.h"

#include <algorithm>
#include <cerrno>

namespace quillmere::engine {

// A budget of at least 1 lets keep() drop older folders without losing the one it just added.
FolderTree::FolderTree(std::shared_ptr<const platform::Folder> root, Side side, int budget)
    : m_side(side)
    , m_budget(std::max(budget, 1))
{
    Node top;
    top.identity = root ? root->identity() : platform::FileIdentity();
    top.folder = std::move(root);
    m_nodes.push_back(std::move(top));
}

int FolderTree::add(int parent, const QByteArray &name, const platform::FileIdentity &identity)
{
    const std::lock_guard lock(m_mutex);
    Node node;
    node.parent = parent;
    node.name = name;
    node.identity = identity;
    m_nodes.push_back(std::move(node));
    return int(m_nodes.size()) - 1;
}

bool FolderTree::holds(const platform::FileIdentity &identity)
{
    const std::lock_guard lock(m_mutex);
    // A node added without an identity matches nothing until its first open fills one in.
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [&identity](const Node &node) { return node.identity.valid && node.identity == identity; });
}

std::shared_ptr<const platform::Folder> FolderTree::open(int node, int *error)
{
    const std::lock_guard lock(m_mutex);
    return openLocked(node, error);
}

std::shared_ptr<const platform::Folder> FolderTree::openLocked(int node, int *error)
{
    Node &entry = m_nodes[std::size_t(node)];
    if (entry.folder) {
        if (node != Root)
            m_recentlyUsed.splice(m_recentlyUsed.begin(), m_recentlyUsed, entry.used);
        *error = 0;
        return entry.folder;
    }
    if (node == Root) {
        *error = ENOENT;
        return nullptr;
    }
    // The recursion adds no nodes, so the reference in entry stays valid across it.
    const std::shared_ptr<const platform::Folder> parent = openLocked(entry.parent, error);
    if (!parent)
        return nullptr;
    std::shared_ptr<const platform::Folder> folder =
        m_side == Side::Source ? parent->openChild(entry.name, error) : parent->openTargetChild(entry.name, error);
    if (!folder)
        return nullptr;
    // Refused before it is kept, so the stored identity goes on describing the folder first seen.
    if (entry.identity.valid && folder->identity() != entry.identity) {
        *error = ENOENT;
        return nullptr;
    }
    entry.identity = folder->identity();
    keep(node, folder);
    return folder;
}

void FolderTree::keep(int node, std::shared_ptr<const platform::Folder> folder)
{
    Node &entry = m_nodes[std::size_t(node)];
    entry.folder = std::move(folder);
    m_recentlyUsed.push_front(node);
    entry.used = m_recentlyUsed.begin();
    // With a budget of 2, opening a/b/c makes the list c, b, a, and the tree lets go of a.
    while (int(m_recentlyUsed.size()) > m_budget) {
        m_nodes[std::size_t(m_recentlyUsed.back())].folder.reset();
        m_recentlyUsed.pop_back();
    }
}

int treeDescriptorBudget()
{
    return std::max(platform::folderDescriptorBudget() / 2, 2);
}

} // namespace quillmere::engine
