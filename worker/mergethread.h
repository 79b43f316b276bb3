#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"
#include "engine/mergerun.h"
#include "engine/runprogress.h"
#include "engine/runtally.h"

#include <QObject>

#include <functional>
#include <stop_token>
#include <thread>

namespace quillmere::worker {

// Runs one merge off the user-interface thread. Every report of the run arrives as a signal
// queued to the thread this object lives in, in the order the run made it, and finished()
// comes after the last of them. The run's report is written on the run's thread as well, so a
// run of many files costs the window nothing.
class MergeThread final : public QObject
{
    Q_OBJECT

public:
    // trash takes the moved folders; it must outlive this object.
    explicit MergeThread(platform::Trash &trash, QObject *parent = nullptr);
    ~MergeThread() override;
    Q_DISABLE_COPY_MOVE(MergeThread)

    // reportsFolder: where the run's report goes; empty for none. markDone: called on the run's
    // thread once a run that was not cancelled has its report written, before finished(); when it
    // returns false, jobMarkFailed() comes first. It may write to the disk (and wait for it) without
    // holding up the window.
    void start(const MergeOptions &options, const MergeJob &job, const QString &reportsFolder = QString(),
               std::function<bool()> markDone = {});
    // Takes effect before the run's next source folder (before the first one when asked before
    // start()); never cleared.
    void requestCancel();
    // The run's counters, kept up to date while it copies; read them from any thread. The
    // writable one lets a test stand in for the run.
    const engine::RunProgress &progress() const { return m_progress; }
    engine::RunProgress &progress() { return m_progress; }
    // What became of the job's folders and files; complete once finished() has come.
    const engine::RunTally &tally() const { return m_tally; }

Q_SIGNALS:
    void captionChanged(const QString &caption);
    void logLineAppended(const QString &text, quillmere::engine::LogColor color);
    void progressMaximumChanged(int maximum);
    void progressStepped();
    // The run's report lies complete at path; comes just before finished().
    void reportWritten(const QString &path);
    // The run's journal is complete at path and may be undone; comes just before finished().
    void journalWritten(const QString &path);
    // markDone could not record that the job is done; comes just before finished().
    void jobMarkFailed();
    void finished(quillmere::engine::RunOutcome outcome);

private:
    platform::Trash &m_trash;
    std::stop_source m_cancel; // ours, not the thread's: a cancel may come before the run starts
    engine::RunProgress m_progress;
    engine::RunTally m_tally; // written by the run's thread before finished()
    std::jthread m_thread;    // last: joined before anything the run uses goes
};

} // namespace quillmere::worker
