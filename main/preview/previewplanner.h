#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <thread>

namespace quillmere {

class PreviewModel;

// Plans a job on a worker thread and hands the planned folders to the model in batches on the
// thread that owns this object, so the window keeps painting while a large job is planned.
// The worker never gets more than a set number of rows ahead of the model: it waits until the
// window has taken them, so it cannot flood the window faster than that can show them.
class PreviewPlanner final : public QObject
{
    Q_OBJECT

public:
    struct Pace {
        int batchIntervalMs = 40;         // how often the window takes what was planned
        qint64 pendingRowLimit = 200'000; // rows the worker may hold before it waits for the window
    };

    // `model` must outlive this object.
    explicit PreviewPlanner(PreviewModel &model, QObject *parent = nullptr);
    PreviewPlanner(PreviewModel &model, Pace pace, QObject *parent = nullptr);
    ~PreviewPlanner() override; // cancels a running plan and waits for its thread
    Q_DISABLE_COPY_MOVE(PreviewPlanner)

    // Starts planning the job; once only.
    void start(const MergeOptions &options, const MergeJob &job);
    // The planning stops before the next source folder; what was planned stays in the model.
    void cancel();
    bool isRunning() const { return m_thread.joinable(); }

Q_SIGNALS:
    // cancelled: the plan ended before every source folder was planned.
    void finished(bool cancelled);

private:
    struct Feed;

    void takePlanned();

    PreviewModel &m_model;
    Pace m_pace;
    int m_folderCount = 0; // the job's source folders
    std::shared_ptr<Feed> m_feed;
    std::jthread m_thread; // its stop is the cancel
    QTimer m_batchTimer;
};

} // namespace quillmere
