#pragma once

#include "engine/plan.h"

#include <QString>

// The words the preview shows for what a run would do: per file, per source folder, and the
// summary over the whole job.
namespace quillmere {

// Numbered copies, kept originals and overwrites: a name the target already has.
bool isClash(engine::FileAction action);

// What the preview counts, for one source folder or the whole job.
struct PreviewTotals {
    qint64 files = 0;       // planned files (a tree's folders are not counted)
    qint64 bytes = 0;       // their sizes
    qint64 clashes = 0;     // files whose name the target already has
    qint64 failures = 0;    // files and folders that would fail, and refused source folders
    qint64 bytesNeeded = 0; // what the run would add to the target's file system

    void add(const PreviewTotals &other);
};

PreviewTotals totalsOf(const engine::FolderPlan &folder);

// "Copy", "Copy as a (2).txt", "Keep original", "Overwrite", "Fail: <reason>".
QString actionText(const engine::PlannedFile &file);

// The source folder's line: its files and bytes and, for a move, the trash; or why it is refused.
QString folderActionText(const engine::FolderPlan &folder, const PreviewTotals &totals);

// A size as people read it ("1.5 MiB") and a time in the user's local time.
QString sizeText(qint64 bytes);
QString dateText(qint64 msSinceEpoch);
// A time as a file for other programs holds it: ISO 8601 in UTC ("2026-12-15T09:35:02Z").
QString isoDateText(qint64 msSinceEpoch);

// The line above the table: files, bytes, clashes, failures, space needed against free space,
// and what happens to a target that does not exist yet.
QString summaryText(const PreviewTotals &totals, const engine::TargetPlan &target);

} // namespace quillmere
