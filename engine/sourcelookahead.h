#pragma once

#include "common/optionwords.h"
#include "engine/folderplanner.h"
#include "engine/plan.h"
#include "engine/target.h"
#include "platform/trashcan.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quillmere::engine {

// The next source folder of a run, checked, opened and listed on a thread of its own while the
// folder before it is copied: a job of many small folders no longer waits for each listing in
// turn. The listing is used only where it is the listing the folder would get once the one before
// it is done, which holds when nothing the run did meanwhile can have changed what it saw:
// - the folder does not lie inside the target, where the copy writes;
// - the listing followed no link, which could lead into the target or the trash;
// - the folder before it replaced no file while replaced files go to the trash (the trash may lie
//   inside the folder);
// - a move: the folder before went to the trash, which told where, and neither lies that folder
//   around this one (this one's name then no longer leads to it) nor inside it, nor does this one
//   hold the trash that took it;
// - the run was not cancelled meanwhile, so a cancel reaches the listing as it would have;
// - it was found and listed in full: refusals and errors are left for the run to meet, in its own
//   words, as it would have.
// Anything else is listed again by the run. One listing at a time, of at most RowLimit rows, so
// that what waits beside the folder being copied stays small.
class SourceLookahead final
{
public:
    static constexpr std::size_t RowLimit = 20000;

    // context: the run's planning (its target and thread count; its pool and claims are left
    // alone). cancel: the run's, which also stops a listing under way.
    SourceLookahead(const MergeOptions &options, const PlanningContext &context, const std::stop_token &cancel);
    // Stops a listing under way and waits for it.
    ~SourceLookahead();
    Q_DISABLE_COPY_MOVE(SourceLookahead)

    // Begins listing the job line `line` on the lookahead's thread (started on first use). A
    // listing not taken is dropped.
    void start(const QString &line);

    // Waits for the listing begun last, now that `ahead`, the folder copied meanwhile, is done
    // (trashed: where a move put it, an empty entry when the trash did not take it or cannot
    // tell). Empty when there is none or it may differ from a listing made now.
    std::optional<ListedSource> take(const FolderPlan &ahead, const std::optional<platform::TrashEntry> &trashed);

private:
    struct IdentityHash {
        std::size_t operator()(const platform::FileIdentity &identity) const
        {
            return std::hash<quint64>()(identity.inode * 31 + identity.device);
        }
    };

    void serve(const std::stop_token &stop);
    std::optional<ListedSource> list(const QString &line);
    bool insideTarget(const platform::Folder &root);
    bool disturbedByTrash(ListedSource &listed, const FolderPlan &ahead, const platform::TrashEntry &trashed);

    const MergeOptions m_options;
    const std::stop_token m_runCancel;
    std::stop_source m_stop;         // ends a listing under way: the run's cancel, or the end
    const PlanningContext m_context; // the run's, with m_stop for its cancel and no pool
    std::stop_callback<std::function<void()>> m_onRunCancel;
    // Folders above the sources, by identity: whether the target is among them or above them.
    // Read and written on the lookahead's thread only.
    std::unordered_map<platform::FileIdentity, bool, IdentityHash> m_underTarget;
    // A trash that took a folder: its files and info folders and every folder above them. Read and
    // written on the run's thread only.
    QHash<QByteArray, std::vector<platform::FileIdentity>> m_trashChains;

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<QString> m_request;     // under m_mutex
    bool m_listing = false;               // a request taken and not answered yet; under m_mutex
    std::optional<ListedSource> m_listed; // the answer; under m_mutex
    std::jthread m_thread;                // last: stopped and joined before the rest goes
};

} // namespace quillmere::engine
