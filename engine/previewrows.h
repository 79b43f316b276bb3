#pragma once

#include "engine/plan.h"

#include <QString>

// What a preview shows for a planned job: per file, per source folder, and the summary over the
// whole job. The preview window and the command line's dry run both take their rows from here,
// so the two never disagree about what a run would do.
namespace quillmere::engine {

// Numbered copies, kept originals and overwrites: a name the target already has.
bool isClash(FileAction action);

// What the preview counts, for one source folder or the whole job.
struct PreviewTotals {
    qint64 files = 0;     // planned files (a tree's folders are not counted)
    qint64 bytes = 0;     // their sizes
    qint64 clashes = 0;   // files whose name the target already has
    qint64 failures = 0;  // files and folders that would fail, and refused source folders
    qint64 identical = 0; // skip identical files: files the target already holds, not copied
    qint64 identicalBytes = 0;
    qint64 bytesNeeded = 0; // what the run would add to the target's file system

    void add(const PreviewTotals &other);
};

PreviewTotals totalsOf(const FolderPlan &folder);

// "Copy", "Copy as a (2).txt", "Keep original", "Overwrite", "Identical: skipped", "Fail: <reason>".
QString actionText(const PlannedFile &file);

// The source folder's line: its files and bytes and, for a move, the trash; or why it is refused.
QString folderActionText(const FolderPlan &folder, const PreviewTotals &totals);

// A size as people read it ("1.5 MiB") and a time in the user's local time.
QString sizeText(qint64 bytes);
QString dateText(qint64 msSinceEpoch);
// A time as a file for other programs holds it: ISO 8601 in UTC ("2026-12-15T09:35:02Z").
QString isoDateText(qint64 msSinceEpoch);

// The line above the table: files, bytes, clashes, failures, space needed against free space,
// the identical files that will be skipped, and what happens to a target that does not exist yet.
QString summaryText(const PreviewTotals &totals, const TargetPlan &target);

// The preview's columns, in the order it shows them.
enum class PreviewColumn { Source, Action, Target, Size, Modified, TargetSize, TargetModified };
inline constexpr int PreviewColumnCount = 7;

// Display: sizes and times as people read them; Export: as files for other programs hold them
// (plain byte counts, ISO 8601 times in UTC).
enum class CellForm { Display, Export };

QString previewColumnCaption(PreviewColumn column);

// A tree's folders are made by the run without a word; only one that cannot be made is a row.
bool isPreviewRow(const PlannedFile &file);
// Overwrites, kept originals and identical files: the target's file of that name shows beside
// the source's.
bool hasExistingFile(const PlannedFile &file);

// The cell of a source folder's row and of a file's row.
QString folderCell(const FolderPlan &folder, const PreviewTotals &totals, PreviewColumn column, CellForm form);
QString fileCell(const FolderPlan &folder, const PlannedFile &file, PreviewColumn column, CellForm form);

} // namespace quillmere::engine
