#pragma once

#include "worker/engine/jobfile.h"
#include "worker/engine/options.h"

#include <QString>

#include <atomic>

namespace quillmere::worker {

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
    virtual void progressStep() = 0;                  // ProgressArtir
};

enum class RunOutcome { Finished, Cancelled };

// The run from its caption to the last source folder: the caption "Moving..." or "Copying...",
// the target checks (a red line ends the run early, as Finished), the progress maximum (the
// number of job lines), one progress step, then every source folder with its log line and its
// progress step. cancelRequested is read before each folder; a set flag returns Cancelled
// without touching that folder. The end ("Completed!", Action = 0, beep) and the cancel path
// belong to the caller. Blocks for the whole copy: call it off the UI thread.
RunOutcome runMerge(const MergeOptions &options, const MergeJob &job, MergeObserver &observer,
                    const std::atomic<bool> &cancelRequested);

// The first free numbered name for a path that is taken: "report.txt" gives "report (2).txt",
// then "report (3).txt", ...; any existing entry (file, folder or link) makes a name taken.
QString MakeNumberedCopyName(const QString &existingPath);

// Moves a folder to the trash; false when it does not exist or no trash could take it. Never
// deletes outright.
bool RecycleFolder(const QString &folder);

} // namespace quillmere::worker
