#include "worker/mergethread.h"

#include "engine/runreport.h"

#include <QDateTime>

namespace quillmere::worker {

namespace {

// Lives on the run's thread; emitting the owner's signals from there makes Qt queue them
// to the owner's thread, one event queue, so their order is kept.
class SignallingObserver final : public engine::MergeObserver
{
public:
    explicit SignallingObserver(MergeThread &owner)
        : m_owner(owner)
    {
    }

    // Every folder from now on goes into the report as well.
    void setReport(engine::RunReport *report) { m_report = report; }

    void setCaption(const QString &caption) override { Q_EMIT m_owner.captionChanged(caption); }
    void appendLogLine(const QString &text, engine::LogColor color) override
    {
        Q_EMIT m_owner.logLineAppended(text, color);
    }
    void setProgressMaximum(int maximum) override { Q_EMIT m_owner.progressMaximumChanged(maximum); }
    void progressStep() override { Q_EMIT m_owner.progressStepped(); }
    void folderFinished(const engine::FolderPlan &plan) override
    {
        if (m_report)
            m_report->addFolder(plan);
    }

private:
    MergeThread &m_owner;
    engine::RunReport *m_report = nullptr;
};

// The report of a run, or none when its folder cannot be written; the log says so once, and
// the run goes on either way.
std::unique_ptr<engine::RunReport> beginReport(const QString &folder, const MergeOptions &options, const MergeJob &job,
                                               engine::MergeObserver &observer)
{
    if (folder.isEmpty())
        return nullptr;
    auto report = std::make_unique<engine::RunReport>(folder, options, job, QDateTime::currentDateTime());
    if (report->begin())
        return report;
    observer.appendLogLine(engine::reportFailureText(folder), engine::LogColor::Yellow);
    return nullptr;
}

} // namespace

MergeThread::MergeThread(platform::Trash &trash, QObject *parent)
    : QObject(parent)
    , m_trash(trash)
{
}

MergeThread::~MergeThread()
{
    // The window may go away mid-run (tests, session end): stop at the next folder and wait,
    // so the run never reports to a destroyed object.
    m_cancel.request_stop();
    if (m_thread.joinable())
        m_thread.join();
}

void MergeThread::start(const MergeOptions &options, const MergeJob &job, const QString &reportsFolder,
                        std::function<bool()> markDone)
{
    Q_ASSERT(!m_thread.joinable());
    m_thread = std::jthread(
        [this, options, job, reportsFolder, markDone = std::move(markDone), cancel = m_cancel.get_token()] {
            SignallingObserver observer(*this);
            std::unique_ptr<engine::RunReport> report = beginReport(reportsFolder, options, job, observer);
            observer.setReport(report.get());
            // Only the run's own lines count: a report that cannot be written is no folder left undone.
            engine::TallyingObserver tallying(observer);
            const engine::RunOutcome outcome =
                engine::runMerge(options, job, tallying, cancel, m_trash, &m_progress, 0,
                                 engine::CancelReach::BetweenFolders, report ? report->journal() : nullptr);
            m_tally = tallying.tally();
            if (report) {
                const QString journalPath = report->journal() ? report->journal()->path() : QString();
                const bool written = report->finish(outcome, QDateTime::currentDateTime());
                if (written)
                    Q_EMIT reportWritten(report->path());
                // A journal that lacks records is a report of the run only partly written.
                if (!written || report->journalIncomplete())
                    observer.appendLogLine(engine::reportFailureText(reportsFolder), engine::LogColor::Yellow);
                // Gone before finished(): its lock must be off when the window offers the undo.
                report.reset();
                if (!journalPath.isEmpty())
                    Q_EMIT journalWritten(journalPath);
            }
            if (outcome == engine::RunOutcome::Finished && markDone && !markDone())
                Q_EMIT jobMarkFailed();
            Q_EMIT finished(outcome);
        });
}

void MergeThread::requestCancel()
{
    m_cancel.request_stop();
}

} // namespace quillmere::worker
