/*
 * Runs one merge on its own thread while the calling thread redraws the progress line, then turns
 * the result into a report, a closing line and an exit code. What the engine reports passes
 * through a tallying observer to ConsoleObserver, which logs it and adds finished folders to the
 * report. The flag `done`, guarded by the mutex, ends the redraw loop, and the thread is joined
 * before outcome, tally and report are read. A signal outranks every other result.
 */
#include "cli/climerge.h"
#include "cli/interruptwatch.h"

#include "common/translation.h"
#include "engine/progressstatus.h"
#include "engine/runprogress.h"
#include "engine/runreport.h"
#include "engine/runtally.h"
#include "platform/trash.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quillmere::cli {

namespace {

// Four redraws a second at most: faster only flickers and costs the copy a terminal's time.
constexpr auto ProgressInterval = std::chrono::milliseconds(250);

// The run's reports as lines on the console; the folders also go into the report.
class ConsoleObserver final : public engine::MergeObserver
{
public:
    ConsoleObserver(Console &console, bool quiet, engine::RunReport *report)
        : m_console(console)
        , m_quiet(quiet)
        , m_report(report)
    {
    }

    void setCaption(const QString &) override {}
    void appendLogLine(const QString &text, engine::LogColor color) override
    {
        // Quiet drops Lime lines and nothing else; every other colour still reaches the console.
        if (!m_quiet || color != engine::LogColor::Lime)
            m_console.logLine(text, color);
    }
    void setProgressMaximum(int) override {}
    void progressStep() override {}
    void folderFinished(const engine::FolderPlan &plan) override
    {
        // Null when the report could not be begun; the merge then runs without one.
        if (m_report)
            m_report->addFolder(plan);
    }

private:
    Console &m_console;
    bool m_quiet;
    engine::RunReport *m_report;
};

QString progressText(const engine::ProgressStatus &status)
{
    const engine::ProgressReading &reading = status.latest();
    QString counts = status.countsText();
    if (reading.foldersTotal <= 0)
        return counts;
    // The folder being worked on is one past those done, capped at the total: 0 of 3 done shows
    // [1/3], and 3 of 3 done shows [3/3], not [4/3].
    const int folder = std::min(reading.foldersDone + 1, reading.foldersTotal);
    return QStringLiteral("[%1/%2] ").arg(folder).arg(reading.foldersTotal) + counts;
}

// --report's copy: written whole or not at all, like every file the programs write.
bool copyReport(const QString &from, const QString &to)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // A short write skips commit(), and QSaveFile then throws its temporary file away, so an older
    // file at `to` stays as it was.
    return target.write(bytes) == bytes.size() && target.commit();
}

} // namespace

int runMergeCommand(const CliOptions &options, const ResolvedJob &resolved, const QString &reportsFolder,
                    Console &console, const std::atomic<bool> &interrupted)
{
    bool reportFailed = false;
    auto report = std::make_unique<engine::RunReport>(reportsFolder, resolved.options, resolved.job,
                                                      QDateTime::currentDateTime());
    if (!report->begin()) {
        console.logLine(engine::reportFailureText(reportsFolder), engine::LogColor::Yellow);
        report.reset();
        // A missing report changes the exit code only when --report asked for a copy. Without that
        // option the yellow line is all, and a complete run still returns 0.
        reportFailed = !options.reportFile.isEmpty();
    }

    ConsoleObserver observer(console, options.quiet, report.get());
    engine::TallyingObserver tallying(observer);
    engine::RunProgress progress;
    engine::RunOutcome outcome = engine::RunOutcome::Finished;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    {
        // Declared before the thread so that it is destroyed after it: the jthread joins at the
        // end of this block while the watch behind its token still exists.
        const InterruptWatch watch(interrupted);
        std::jthread run([&] {
            outcome = engine::runMerge(resolved.options, resolved.job, tallying, watch.token(), platform::systemTrash(),
                                       &progress, options.threads, engine::CancelReach::BetweenFiles,
                                       report ? report->journal() : nullptr);
            // Set under the mutex, so the change cannot slip in between the waiting side's check
            // of `done` and its sleep.
            const std::lock_guard lock(mutex);
            done = true;
            ended.notify_one();
        });
        engine::ProgressStatus status;
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, ProgressInterval, [&] { return done; })) {
            // Nothing is drawn into a pipe or file, or when quiet; the loop then only waits for
            // the end.
            if (options.quiet || !console.isTerminal())
                continue;
            status.addReading(engine::ProgressReading::of(progress), clock.elapsed());
            console.progress(progressText(status));
        }
    } // the run's thread has ended here
    console.clearProgress();

    // Read once, so the report and the exit code agree even if a signal arrives between them. A
    // signal after the last file still makes the run Cancelled.
    const bool wasInterrupted = interrupted.load();
    const engine::RunOutcome reported = wasInterrupted ? engine::RunOutcome::Cancelled : outcome;
    if (report) {
        const bool written = report->finish(reported, QDateTime::currentDateTime());
        // A journal that lacks records is a report of the run only partly written.
        if (!written || report->journalIncomplete())
            console.logLine(engine::reportFailureText(reportsFolder), engine::LogColor::Yellow);
        if (!written) {
            reportFailed = !options.reportFile.isEmpty();
        } else if (!options.reportFile.isEmpty() && !copyReport(report->path(), options.reportFile)) {
            console.logLine(translateText("The report could not be written: %1").arg(options.reportFile),
                            engine::LogColor::Yellow);
            reportFailed = true;
        }
    }

    const engine::RunTally &tally = tallying.tally();
    // Comes before the quiet check and the report's result, so "Canceled!" is printed even with
    // -q, and 130 wins over a failed report copy.
    if (wasInterrupted) {
        console.logLine(translateText("Canceled!"), engine::LogColor::Red);
        return Interrupted;
    }
    const bool allDone = tally.allDone(int(resolved.job.sourceFolders().size()));
    if (!options.quiet) {
        engine::ProgressStatus status;
        status.addReading(engine::ProgressReading::of(progress), clock.elapsed());
        QString summary = status.summaryText(clock.elapsed());
        // The separator appears only between two non-empty parts; if both are empty the line is
        // just "Completed!".
        if (const QString leftOut = engine::leftOutText(tally); !leftOut.isEmpty())
            summary += (summary.isEmpty() ? QString() : QStringLiteral("; ")) + leftOut;
        console.logLine(translateText("Completed!") + (summary.isEmpty() ? QString() : QStringLiteral(" ") + summary),
                        allDone ? engine::LogColor::Lime : engine::LogColor::Yellow);
    }
    return allDone && !reportFailed ? Success : NotAllDone;
}

} // namespace quillmere::cli
