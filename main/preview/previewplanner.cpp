#include "main/preview/previewplanner.h"

#include "engine/jobplanner.h"
#include "engine/plan.h"
#include "main/preview/previewmodel.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace quillmere {

// What the worker thread and the window share; the worker touches nothing else.
struct PreviewPlanner::Feed {
    std::mutex mutex;
    std::condition_variable_any taken; // the window took the planned folders (a cancel wakes it too)
    std::optional<engine::TargetPlan> target;
    std::vector<PreviewModel::PreparedFolder> planned;
    qint64 plannedRows = 0;
    bool done = false;
};

PreviewPlanner::PreviewPlanner(PreviewModel &model, QObject *parent)
    : PreviewPlanner(model, Pace(), parent)
{
}

PreviewPlanner::PreviewPlanner(PreviewModel &model, Pace pace, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_pace(pace)
    , m_feed(std::make_shared<Feed>())
{
    m_batchTimer.setInterval(m_pace.batchIntervalMs);
    connect(&m_batchTimer, &QTimer::timeout, this, &PreviewPlanner::takePlanned);
}

PreviewPlanner::~PreviewPlanner()
{
    if (m_thread.joinable()) {
        cancel();
        m_thread.join();
    }
}

void PreviewPlanner::start(const MergeOptions &options, const MergeJob &job)
{
    Q_ASSERT(!m_thread.joinable());
    m_folderCount = int(job.sourceFolders().size());
    const std::shared_ptr<Feed> feed = m_feed;
    const qint64 limit = std::max<qint64>(m_pace.pendingRowLimit, 1);
    m_thread = std::jthread([feed, limit, options, job](std::stop_token stop) {
        engine::planJob(
            options, job, stop,
            [&feed](const engine::TargetPlan &target) {
                const std::lock_guard lock(feed->mutex);
                feed->target = target;
            },
            [&feed, &stop, limit](engine::FolderPlan &&folder) {
                // What the window would work out of a folder is worked out here, off its thread.
                PreviewModel::PreparedFolder prepared = PreviewModel::prepare(std::move(folder));
                const qint64 rows = qint64(prepared.plan.files.size()) + 1;
                std::unique_lock lock(feed->mutex);
                feed->plannedRows += rows;
                feed->planned.push_back(std::move(prepared));
                feed->taken.wait(lock, stop, [&] { return feed->plannedRows < limit; });
            });
        const std::lock_guard lock(feed->mutex);
        feed->done = true;
    });
    m_batchTimer.start();
}

void PreviewPlanner::cancel()
{
    // A stop wakes the worker's wait by itself, and planJob stops before the next folder.
    m_thread.request_stop();
}

void PreviewPlanner::takePlanned()
{
    std::optional<engine::TargetPlan> target;
    std::vector<PreviewModel::PreparedFolder> planned;
    bool done = false;
    {
        const std::lock_guard lock(m_feed->mutex);
        target = std::exchange(m_feed->target, std::nullopt);
        planned.swap(m_feed->planned);
        m_feed->plannedRows = 0;
        done = m_feed->done;
    }
    m_feed->taken.notify_all();
    if (target)
        m_model.setTarget(*target);
    m_model.appendFolders(std::move(planned));
    if (!done)
        return;
    m_batchTimer.stop();
    m_thread.join();
    // A cancel that came too late to stop anything leaves a complete plan.
    Q_EMIT finished(m_model.folderCount() < m_folderCount);
}

} // namespace quillmere
