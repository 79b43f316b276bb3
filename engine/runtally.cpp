/*
 * Counts a run's outcome from the log lines and folder plans it passes on to the next observer,
 * and puts those counts into words. Folder counts come from line colors and file counts from
 * finished plans, so the two are updated by separate calls.
 */
#include "engine/runtally.h"

#include "common/translation.h"

#include <QFileInfo>

namespace quillmere::engine {

QString tallyText(const RunTally &tally, const QString &targetFolder)
{
    QString name = QFileInfo(targetFolder).fileName();
    // A path ending in a slash, such as "/data/Pictures/", has an empty last component and is
    // shown whole.
    if (name.isEmpty())
        name = targetFolder;
    // One arg call fills both places, so a "%1" inside the folder's name is not replaced.
    QString text =
        (tally.filesMerged == 1 ? translateText("%1 file merged into %2") : translateText("%1 files merged into %2"))
            .arg(QString::number(tally.filesMerged), name);
    if (tally.foldersFailed > 0)
        text += QStringLiteral("; ") +
                (tally.foldersFailed == 1 ? translateText("%1 folder failed") : translateText("%1 folders failed"))
                    .arg(tally.foldersFailed);
    if (const QString leftOut = leftOutText(tally); !leftOut.isEmpty())
        text += QStringLiteral("; ") + leftOut;
    return text;
}

QString leftOutText(const RunTally &tally)
{
    if (tally.filesLeftOut <= 0)
        return QString();
    return (tally.filesLeftOut == 1 ? translateText("%1 file left out") : translateText("%1 files left out"))
        .arg(QString::number(tally.filesLeftOut));
}

void TallyingObserver::appendLogLine(const QString &text, LogColor color)
{
    // The run's only red lines are about the target, before any folder; every folder then gets
    // exactly one line, lime when it was done.
    switch (color) {
    case LogColor::Red:
        m_tally.targetRefused = true;
        break;
    case LogColor::Yellow:
        ++m_tally.foldersFailed;
        break;
    case LogColor::Lime:
        ++m_tally.foldersDone;
        break;
    }
    m_next.appendLogLine(text, color);
}

void TallyingObserver::folderFinished(const FolderPlan &plan)
{
    for (const PlannedFile &file : plan.files) {
        if (file.result != 0) {
            ++m_tally.filesFailed;
            // Two failed files and one failed folder give filesFailed 3 but filesLeftOut 2.
            if (!file.isFolder)
                ++m_tally.filesLeftOut;
        } else if (file.action == FileAction::Identical) {
            ++m_tally.filesIdentical;
        } else if (!file.isFolder && file.action != FileAction::KeepOriginal) {
            ++m_tally.filesMerged;
        }
    }
    // Refused files leave filesFailed alone; allDone notices their folder through its yellow line.
    m_tally.filesLeftOut += plan.refusedFileCount();
    m_next.folderFinished(plan);
}

} // namespace quillmere::engine
