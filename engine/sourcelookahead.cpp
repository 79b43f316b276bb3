/*
 * Runs one source folder listing ahead of the copy and decides whether its result can still be
 * used. The run's thread posts a line with start() and collects the answer with take(). Between
 * them a worker loop in serve() turns the request into a listing through list(), which already
 * drops folders unsuitable from the outset. What may have changed during the copy is judged in
 * take(). Request, progress flag and answer pass between the two threads under one mutex and one
 * condition variable.
 */
#include "engine/sourcelookahead.h"

#include "engine/jobplanner.h"
#include "platform/filesystem.h"

#include <algorithm>

namespace quillmere::engine {

// Initialisation follows the header's declaration order: m_stop must exist before m_context takes
// its token, and before m_onRunCancel, whose callback runs at once, inside this constructor, if
// the run is already cancelled.
SourceLookahead::SourceLookahead(const MergeOptions &options, const PlanningContext &context,
                                 const std::stop_token &cancel)
    : m_options(options)
    , m_runCancel(cancel)
    , m_context{.target = context.target,
                .claims = context.claims,
                .purpose = PlanPurpose::Run,
                .cancel = m_stop.get_token(),
                .pool = nullptr,
                .requestedThreads = context.requestedThreads}
    , m_onRunCancel(cancel, [this] { m_stop.request_stop(); })
{
}

SourceLookahead::~SourceLookahead()
{
    // Ends a listing under way. The jthread's own stop token, which serve() waits on, is a
    // separate one, requested when m_thread is destroyed and joined.
    m_stop.request_stop();
}

void SourceLookahead::start(const QString &line)
{
    if (!m_thread.joinable())
        m_thread = std::jthread([this](const std::stop_token &stop) { serve(stop); });
    {
        const std::lock_guard lock(m_mutex);
        m_request = line;
        // An answer to an earlier line must not be taken for this one. If that earlier listing is
        // still running, its late answer is overwritten, since take() also waits for the new
        // request.
        m_listed.reset();
    }
    m_changed.notify_all();
}

std::optional<ListedSource> SourceLookahead::take(const FolderPlan &ahead,
                                                  const std::optional<platform::TrashEntry> &trashed)
{
    std::optional<ListedSource> listed;
    {
        std::unique_lock lock(m_mutex);
        // Passes at once when nothing was started. A run's cancel does not wake this wait
        // directly; it reaches the listing through m_context.cancel, and the wait ends when
        // serve() stores the result.
        m_changed.wait(lock, [this] { return !m_request && !m_listing; });
        // Leaves m_listed empty, so a listing is handed out at most once.
        listed.swap(m_listed);
    }
    if (!listed || m_runCancel.stop_requested())
        return std::nullopt;
    // A replaced file went to the trash, which may lie inside the folder listed.
    if (m_options.keepReplaced && std::any_of(ahead.files.begin(), ahead.files.end(), [](const PlannedFile &file) {
            return file.action == FileAction::Overwrite;
        }))
        return std::nullopt;
    if (trashed && disturbedByTrash(*listed, ahead, *trashed))
        return std::nullopt;
    return listed;
}

// Answers true whenever it cannot tell, which costs only a second listing.
bool SourceLookahead::disturbedByTrash(ListedSource &listed, const FolderPlan &ahead,
                                       const platform::TrashEntry &trashed)
{
    if (!trashed.isValid() || !ahead.sourceFolders)
        return true;
    int error = 0;
    const std::shared_ptr<const platform::Folder> root = listed.tree.folders->open(FolderTree::Root, &error);
    const std::shared_ptr<const platform::Folder> aheadRoot = ahead.sourceFolders->open(FolderTree::Root, &error);
    if (!root || !aheadRoot)
        return true;
    // The folder before lay around this one, which went with it: its name leads elsewhere now.
    if (!(platform::folderIdentityOf(root->path()) == root->identity()))
        return true;
    // It lay inside this one, whose listing still shows it.
    if (listed.tree.folders->holds(aheadRoot->identity()))
        return true;
    // This one holds the trash, which has a new entry.
    auto chain = m_trashChains.find(trashed.trashFolder);
    if (chain == m_trashChains.end()) {
        // The chain starts at the folder that receives trashed items and climbs upwards; info lies
        // beside it, so it is added separately. Kept per trash folder, so later moves into the
        // same trash skip the lookups.
        std::vector<platform::FileIdentity> folders =
            platform::selfAndAncestorIdentities(trashed.trashFolder + "/files");
        folders.push_back(platform::folderIdentityOf(trashed.trashFolder + "/info"));
        chain = m_trashChains.emplace(trashed.trashFolder, std::move(folders));
    }
    return std::find(chain->begin(), chain->end(), root->identity()) != chain->end();
}

void SourceLookahead::serve(const std::stop_token &stop)
{
    std::unique_lock lock(m_mutex);
    while (m_changed.wait(lock, stop, [this] { return m_request.has_value(); })) {
        const QString line = std::move(*m_request);
        m_request.reset();
        // Set under the same lock that clears the request, so take() never sees both unset while
        // the answer is outstanding.
        m_listing = true;
        // Listing runs unlocked, so start() can post a new line without waiting for it.
        lock.unlock();
        std::optional<ListedSource> listed = list(line);
        lock.lock();
        m_listing = false;
        m_listed = std::move(listed);
        m_changed.notify_all();
    }
    // Stopped: whoever waits gets no listing.
    m_request.reset();
    m_listing = false;
    m_changed.notify_all();
}

std::optional<ListedSource> SourceLookahead::list(const QString &line)
{
    const QByteArray source = platform::nativePath(line);
    const platform::FileIdentity identity = jobLineFolder(source);
    if (!identity.valid)
        return std::nullopt;
    ListedSource listed = listSourceFolder(m_options, source, identity, m_context,
                                           {.rowLimit = RowLimit, .statuses = StatusReads::Deferred});
    if (!listed.errorText.isEmpty())
        return std::nullopt;
    if (std::any_of(listed.tree.rows.begin(), listed.tree.rows.end(),
                    [](const PlannedFile &row) { return row.sourceThroughLink; }))
        return std::nullopt;
    int error = 0;
    const std::shared_ptr<const platform::Folder> root = listed.tree.folders->open(FolderTree::Root, &error);
    if (!root || insideTarget(*root))
        return std::nullopt;
    return listed;
}

// Anything unclear counts as inside, so the listing is dropped.
bool SourceLookahead::insideTarget(const platform::Folder &root)
{
    const platform::FileIdentity target = m_context.target.identity();
    const platform::NameStatus parent = root.statusOf("..");
    if (parent.error || !parent.state.identity.valid)
        return true;
    if (parent.state.identity == root.identity()) // the root of all
        return false;
    if (const auto known = m_underTarget.find(parent.state.identity); known != m_underTarget.end())
        return known->second;
    // Asked once for each folder the sources lie in: the chain above the source by its path,
    // trusted only when it starts from the folder opened and the parent just seen.
    const std::vector<platform::FileIdentity> chain = platform::selfAndAncestorIdentities(root.path());
    if (chain.size() < 2 || !(chain[0] == root.identity()) || !(chain[1] == parent.state.identity))
        return true;
    bool under = false;
    // Walks from the outermost folder down to the parent, so once the target is met everything
    // below it is marked too. With the chain source, a, target, /, the root is stored as false,
    // then target and a as true. Level 0, the source itself, is left out; siblings under a then
    // find their answer in the map.
    for (std::size_t level = chain.size(); level-- > 1;) {
        under = under || chain[level] == target;
        m_underTarget.emplace(chain[level], under);
    }
    return under;
}

} // namespace quillmere::engine
