#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"
#include "engine/plan.h"
#include "engine/runprogress.h"
#include "platform/trash.h"

#include <QString>

#include <stop_token>

namespace quillmere::engine {

class RunJournal;

enum class LogColor { Red, Yellow, Lime };

// What a run reports; the worker window implements it. Every call comes from the thread that
// runs runMerge, in order.
class MergeObserver
{
public:
    virtual ~MergeObserver() = default;
    virtual void setCaption(const QString &caption) = 0;
    virtual void appendLogLine(const QString &text, LogColor color) = 0;
    virtual void setProgressMaximum(int maximum) = 0; // the step is always 1
    virtual void progressStep() = 0;
    // Every file of a source folder and what became of it, right after the folder's log line
    // (for a folder refused before it was listed the plan has only errorText). Called on the run
    // thread: a report written here costs the window nothing.
    virtual void folderFinished(const FolderPlan &plan) { Q_UNUSED(plan) }
};

enum class RunOutcome { Finished, Cancelled };

// Where a cancel takes effect. BetweenFolders: the folder being copied is finished (the window's
// Cancel). BetweenFiles: no file of it is started after the cancel, the files being copied are
// finished and published, and the folder counts as not done, so a move keeps its source (a
// terminal's Ctrl+C, where the user wants the prompt back soon).
enum class CancelReach { BetweenFolders, BetweenFiles };

// The run from its caption to the last source folder: the caption "Moving..." or "Copying...",
// the target checks (a red line ends the run early, as Finished), the progress maximum (the
// number of job lines), one progress step, then every source folder with its log line and its
// progress step. cancel is looked at before each folder: once a stop is requested the run returns
// Cancelled without touching the next folder (the one in progress always finishes). The end ("Completed!", Action = 0,
// beep) and the cancel path belong to the caller. A moved folder goes to `trash`. Blocks for the whole copy: call it
// off the UI thread. progress, when given, is kept up to date while files are copied. copyThreads: how many files are
// copied at once, 0 for a number that suits the disks; the threads are started once for the whole run.
// journal, when given, records what the run makes, replaces and moves, as it goes (see RunJournal).
RunOutcome runMerge(const MergeOptions &options, const MergeJob &job, MergeObserver &observer,
                    const std::stop_token &cancel, platform::Trash &trash = platform::systemTrash(),
                    RunProgress *progress = nullptr, int copyThreads = 0,
                    CancelReach cancelReach = CancelReach::BetweenFolders, RunJournal *journal = nullptr);

} // namespace quillmere::engine
