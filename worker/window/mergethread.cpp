#include "worker/window/mergethread.h"

namespace quillmere::worker {

namespace {

// Lives on the run's thread; emitting the owner's signals from there makes Qt queue them
// to the owner's thread, one event queue, so their order is kept.
class SignallingObserver final : public MergeObserver
{
public:
    explicit SignallingObserver(MergeThread &owner)
        : m_owner(owner)
    {
    }

    void setCaption(const QString &caption) override { Q_EMIT m_owner.captionChanged(caption); }
    void appendLogLine(const QString &text, LogColor color) override { Q_EMIT m_owner.logLineAppended(text, color); }
    void setProgressMaximum(int maximum) override { Q_EMIT m_owner.progressMaximumChanged(maximum); }
    void progressStep() override { Q_EMIT m_owner.progressStepped(); }

private:
    MergeThread &m_owner;
};

} // namespace

MergeThread::MergeThread(platform::Trash &trash, QObject *parent)
    : QObject(parent)
    , m_trash(trash)
{
}

MergeThread::~MergeThread()
{
    if (!m_thread)
        return;
    // The window may go away mid-run (tests, session end): stop at the next folder and wait,
    // so the run never reports to a destroyed object.
    m_cancelRequested = true;
    m_thread->wait();
}

void MergeThread::start(const MergeOptions &options, const MergeJob &job)
{
    Q_ASSERT(!m_thread);
    m_thread.reset(QThread::create([this, options, job] {
        SignallingObserver observer(*this);
        const RunOutcome outcome = runMerge(options, job, observer, m_cancelRequested, m_trash);
        Q_EMIT finished(outcome);
    }));
    m_thread->start();
}

void MergeThread::requestCancel()
{
    m_cancelRequested = true;
}

} // namespace quillmere::worker
