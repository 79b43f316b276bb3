#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"
#include "worker/engine/mergerun.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace quillmere::worker {

// Runs one merge off the user-interface thread. Every report of the run arrives as a signal
// queued to the thread this object lives in, in the order the run made it, and finished()
// comes after the last of them.
class MergeThread final : public QObject
{
    Q_OBJECT

public:
    // trash takes the moved folders; it must outlive this object.
    explicit MergeThread(platform::Trash &trash, QObject *parent = nullptr);
    ~MergeThread() override;
    Q_DISABLE_COPY_MOVE(MergeThread)

    void start(const MergeOptions &options, const MergeJob &job);
    // Takes effect before the run's next source folder; never cleared.
    void requestCancel();

Q_SIGNALS:
    void captionChanged(const QString &caption);
    void logLineAppended(const QString &text, quillmere::worker::LogColor color);
    void progressMaximumChanged(int maximum);
    void progressStepped();
    void finished(quillmere::worker::RunOutcome outcome);

private:
    platform::Trash &m_trash;
    std::atomic<bool> m_cancelRequested{false};
    std::unique_ptr<QThread> m_thread;
};

} // namespace quillmere::worker
