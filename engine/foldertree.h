#pragma once

#include "platform/folder.h"

#include <QByteArray>

#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace quillmere::engine {

// The folders of one tree (a source being copied, or the folders a tree copy makes in the
// target), each known by its parent, its name and the identity it had when first opened. At most
// a bounded number of descriptors stay open between uses, the least recently used going first, so
// a tree of any size and depth is copied under a small limit of open files. A folder no longer
// open is opened again through its parent (itself reopened the same way where needed) and used
// only if it is still the folder first seen; a folder swapped meanwhile fails as ENOENT.
// Safe to use from several threads.
class FolderTree final
{
public:
    // Source folders are entered through links only of the runner or root (Folder::openChild);
    // target folders likewise, for writing (Folder::openTargetChild).
    enum class Side { Source, Target };

    static constexpr int Root = 0;

    // The budget counts folders kept open besides the root, which stays open throughout. A
    // folder in use stays open while its user holds it, whatever the budget.
    FolderTree(std::shared_ptr<const platform::Folder> root, Side side, int budget);
    Q_DISABLE_COPY_MOVE(FolderTree)

    // A folder below `parent`; identity: what it must be (invalid: whatever the first open finds).
    int add(int parent, const QByteArray &name, const platform::FileIdentity &identity = {});

    // The folder, open; nullptr with *error set when it cannot be opened or is not the folder seen.
    std::shared_ptr<const platform::Folder> open(int node, int *error);

    int budget() const { return m_budget; }

    // Whether a folder of the tree is this one (by the identity it was listed or first opened with).
    bool holds(const platform::FileIdentity &identity);

private:
    struct Node {
        int parent = -1;
        QByteArray name;
        platform::FileIdentity identity;
        std::shared_ptr<const platform::Folder> folder; // set while kept open
        std::list<int>::iterator used;                  // its place in m_recentlyUsed while kept
    };

    std::shared_ptr<const platform::Folder> openLocked(int node, int *error);
    void keep(int node, std::shared_ptr<const platform::Folder> folder);

    const Side m_side;
    const int m_budget;
    std::mutex m_mutex;
    std::vector<Node> m_nodes;
    std::list<int> m_recentlyUsed; // kept open, most recent first; never the root
};

// The folder of a tree last asked for, held for the next ask: consecutive rows mostly lie in the
// same folder, and asking the tree for each would have every thread queue for the tree's lock.
// Holding it keeps its descriptor open past the tree's budget until another folder is asked for.
class HeldFolder final
{
public:
    std::shared_ptr<const platform::Folder> open(FolderTree &tree, int node, int *error)
    {
        if (m_folder && node == m_node) {
            *error = 0;
            return m_folder;
        }
        m_folder = tree.open(node, error);
        m_node = m_folder ? node : -1;
        return m_folder;
    }

private:
    int m_node = -1;
    std::shared_ptr<const platform::Folder> m_folder;
};

// The budget of one tree in a run, which holds two (the source's and the target's): half of
// platform::folderDescriptorBudget().
int treeDescriptorBudget();

} // namespace quillmere::engine
