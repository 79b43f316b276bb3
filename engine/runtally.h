#pragma once

#include "engine/mergerun.h"

#include <QString>

namespace quillmere::engine {

// What became of a run, counted from what the run reports: the windowless program's exit code,
// the worker's exit code and the desktop notification are all made from it.
struct RunTally {
    int foldersDone = 0;
    int foldersFailed = 0;      // a yellow line: refused, a file not copied, or the source not moved
    bool targetRefused = false; // a red line: the target could not take the job, no folder was tried
    qint64 filesMerged = 0;     // copied or moved into the target
    qint64 filesFailed = 0;     // files and a tree's folders that did not arrive
    qint64 filesIdentical = 0;  // already in the target with the same bytes: not copied, not missing
    qint64 filesLeftOut = 0;    // files (not folders) that did not arrive, those of refused folders included

    // True when every folder of the job was done (a cancelled run never is: see RunOutcome).
    bool allDone(int jobFolders) const
    {
        return !targetRefused && foldersFailed == 0 && filesFailed == 0 && foldersDone == jobFolders;
    }
};

// "352 files merged into Pictures; 2 folders failed; 3 files left out": the counts in words,
// translated. The target is named by its last component.
QString tallyText(const RunTally &tally, const QString &targetFolder);

// "3 files left out", or empty when every file listed arrived.
QString leftOutText(const RunTally &tally);

// Passes every report on to another observer and counts what it says.
class TallyingObserver final : public MergeObserver
{
public:
    explicit TallyingObserver(MergeObserver &next)
        : m_next(next)
    {
    }

    const RunTally &tally() const { return m_tally; }

    void setCaption(const QString &caption) override { m_next.setCaption(caption); }
    void appendLogLine(const QString &text, LogColor color) override;
    void setProgressMaximum(int maximum) override { m_next.setProgressMaximum(maximum); }
    void progressStep() override { m_next.progressStep(); }
    void folderFinished(const FolderPlan &plan) override;

private:
    MergeObserver &m_next;
    RunTally m_tally;
};

} // namespace quillmere::engine
