/*
 * Undoes one merge run from the command line, or shows what an undo would do. It finds the
 * journal, prepares a plan from it, executes the plan unless this is a dry run, prints the steps
 * and marks the journal last. Step lines go to the given stream and messages to the console, so
 * the two can be kept apart.
 */
#include "cli/cliundo.h"

#include "cli/climerge.h"
#include "common/translation.h"
#include "engine/undo.h"
#include "platform/filesystem.h"

namespace quillmere::cli {

namespace {

void printSteps(const engine::UndoPlan &undo, std::FILE *out)
{
    for (const engine::UndoStep &step : undo.steps()) {
        const QString line = engine::undoStepText(step) + QLatin1Char('\t') + platform::displayPath(step.path);
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    }
    std::fflush(out);
}

} // namespace

int runUndoCommand(const QString &reportOrJournal, UndoRun run, const QString &reportsFolder, std::FILE *out,
                   Console &console)
{
    const QString journal = reportOrJournal.isEmpty() ? engine::newestUndoableJournal(reportsFolder)
                                                      : engine::journalPathFor(reportOrJournal);
    if (journal.isEmpty()) {
        console.message(QStringLiteral("quillmere-cli: ") + translateText("No merge to undo in %1").arg(reportsFolder));
        return BadJob;
    }
    QString errorText;
    const std::unique_ptr<engine::UndoPlan> undo = engine::UndoPlan::prepare(journal, &errorText);
    if (!undo) {
        console.message(QStringLiteral("quillmere-cli: ") + errorText);
        return BadJob;
    }
    const bool dryRun = run == UndoRun::DryRun;
    // Executing comes before printing because the printed text tells what became of each step; a
    // dry run prints the same plan unexecuted.
    if (!dryRun)
        undo->execute();
    printSteps(*undo, out);
    // A dry run leaves here, before the journal is marked, so the run can still be undone.
    if (dryRun)
        return undo->notTakenBack() == 0 ? Success : NotAllDone;
    // A failed mark only warns: the exit code below depends on the steps alone.
    if (undo->markFailed())
        console.logLine(translateText("The merge journal could not be marked as undone: %1").arg(journal),
                        engine::LogColor::Yellow);
    const int left = undo->notTakenBack();
    if (left == 0) {
        console.logLine(translateText("The merge was undone."), engine::LogColor::Lime);
        return Success;
    }
    console.logLine(translateText("%1 item(s) could not be taken back.").arg(left), engine::LogColor::Yellow);
    return NotAllDone;
}

} // namespace quillmere::cli
