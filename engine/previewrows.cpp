/*
 * Counts a folder's plan into totals and turns plans, rows and totals into the translated text of
 * a preview: table cells, an export form of them, and a summary. totalsOf() has to run first, as
 * folderCell() and summaryText() take its result; add() sums the totals of several folders.
 * folderCell() and fileCell() pick the text by column, and CellForm decides between text for
 * reading and bare numbers with UTC dates. No state is kept between calls.
 */
#include "engine/previewrows.h"

#include "common/sizetext.h"
#include "common/translation.h"
#include "engine/logtext.h"
#include "platform/filecopy.h"
#include "platform/filesystem.h"

#include <QDateTime>
#include <QLocale>

namespace quillmere::engine {

namespace {

const QString SummarySeparator = QStringLiteral("   ");

// Without a slash lastIndexOf() gives -1, so mid(0) takes the whole path.
QString fileName(const QByteArray &relativePath)
{
    return platform::displayPath(relativePath.mid(relativePath.lastIndexOf('/') + 1));
}

} // namespace

// Identical is left out although its name is taken too: totalsOf() counts it apart, and a skipped
// file needs no decision about the clash.
bool isClash(FileAction action)
{
    return action == FileAction::CopyNumbered || action == FileAction::KeepOriginal || action == FileAction::Overwrite;
}

void PreviewTotals::add(const PreviewTotals &other)
{
    files += other.files;
    bytes += other.bytes;
    clashes += other.clashes;
    failures += other.failures;
    identical += other.identical;
    identicalBytes += other.identicalBytes;
    bytesNeeded += other.bytesNeeded;
}

// A refused folder has no rows, so its error text counts as one failure. A row adds to one of
// failures, identical or clashes at most, and a plain Copy to none. A 10-byte Copy, a 20-byte
// Identical and a folder that fails give files 2, bytes 30, identical 1, identicalBytes 20 and
// failures 1.
PreviewTotals totalsOf(const FolderPlan &folder)
{
    PreviewTotals totals;
    totals.bytesNeeded = folder.bytesNeeded;
    if (!folder.errorText.isEmpty())
        totals.failures = 1;
    for (const PlannedFile &file : folder.files) {
        if (!file.isFolder) {
            ++totals.files;
            // Bytes of every file, whatever its action; bytesNeeded is the plan's own figure and
            // can be smaller.
            totals.bytes += file.size;
        }
        if (file.action == FileAction::Fail) {
            ++totals.failures;
        } else if (file.action == FileAction::Identical) {
            ++totals.identical;
            totals.identicalBytes += file.size;
        } else if (isClash(file.action)) {
            ++totals.clashes;
        }
    }
    return totals;
}

QString actionText(const PlannedFile &file)
{
    switch (file.action) {
    case FileAction::Copy:
        return translateText("Copy");
    case FileAction::CopyNumbered:
        return translateText("Copy as %1").arg(fileName(file.targetPath));
    case FileAction::KeepOriginal:
        return translateText("Keep original");
    case FileAction::Overwrite:
        return translateText("Overwrite");
    case FileAction::Identical:
        return translateText("Identical: skipped");
    case FileAction::Fail:
        // Leaves the switch for the return below, which also serves as the function's end. With no
        // default, a compiler can warn when a new action has no text.
        break;
    }
    return translateText("Fail: %1").arg(fileErrorText(file.error));
}

QString folderActionText(const FolderPlan &folder, const PreviewTotals &totals)
{
    // Comes before the counts: a refused folder would otherwise read as 0 files.
    if (!folder.errorText.isEmpty())
        return translateText("Fail: %1").arg(folder.errorText);
    const QString files = QString::number(totals.files);
    // Both values go into one arg() call, which replaces them in a single pass: a "%" in one is
    // never taken for a place marker.
    if (folder.wouldTrash)
        return translateText("%1 file(s), %2, then the folder goes to the trash").arg(files, sizeText(totals.bytes));
    return translateText("%1 file(s), %2").arg(files, sizeText(totals.bytes));
}

QString sizeText(qint64 bytes)
{
    return formatByteSize(bytes);
}

QString dateText(qint64 msSinceEpoch)
{
    return languageLocale().toString(QDateTime::fromMSecsSinceEpoch(msSinceEpoch), QLocale::ShortFormat);
}

// In UTC and without milliseconds, so the text is the same in every time zone: 0 gives
// "1970-01-01T00:00:00Z". dateText() shows local time instead.
QString isoDateText(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODate);
}

QString summaryText(const PreviewTotals &totals, const TargetPlan &target)
{
    QStringList parts;
    parts << translateText("%1 file(s), %2").arg(QString::number(totals.files), sizeText(totals.bytes));
    parts << translateText("Clashes: %1").arg(totals.clashes);
    parts << translateText("Failures: %1").arg(totals.failures);
    // Free space that cannot be read (some network file systems) is left out, never guessed.
    if (target.freeBytes < 0)
        parts << translateText("Space needed: %1").arg(sizeText(totals.bytesNeeded));
    else
        parts << translateText("Space needed: %1, free: %2")
                     .arg(sizeText(totals.bytesNeeded), sizeText(target.freeBytes));
    // The parts share the first line; what follows adds a line each, and only when it applies.
    QString text = parts.join(SummarySeparator);
    if (totals.identical > 0)
        text +=
            QLatin1Char('\n') + (totals.identical == 1 ? translateText("%1 identical file (%2) will be skipped")
                                                       : translateText("%1 identical files (%2) will be skipped"))
                                    .arg(languageLocale().toString(totals.identical), sizeText(totals.identicalBytes));
    // The error wins over the notice below: a target the run would refuse is not going to be
    // created.
    if (!target.errorText.isEmpty())
        text += QLatin1Char('\n') + target.errorText;
    else if (!target.exists)
        text += QLatin1Char('\n') + translateText("The target folder does not exist yet and will be created.");
    return text;
}

QString previewColumnCaption(PreviewColumn column)
{
    switch (column) {
    case PreviewColumn::Source:
        return translateText("Source");
    case PreviewColumn::Action:
        return translateText("Action");
    case PreviewColumn::Target:
        return translateText("Target Name");
    case PreviewColumn::Size:
        return translateText("Size");
    case PreviewColumn::Modified:
        return translateText("Modified");
    case PreviewColumn::TargetSize:
        return translateText("Size in Target");
    case PreviewColumn::TargetModified:
        return translateText("Modified in Target");
    }
    return QString();
}

// Folders that will simply be made are hidden. One that fails is shown, so that each failure
// totalsOf() counts among the rows can be found.
bool isPreviewRow(const PlannedFile &file)
{
    return !file.isFolder || file.action == FileAction::Fail;
}

// Size 0 is a real, empty file; -1 means none was recorded. CopyNumbered is a clash too, but
// leaves the target's file alone and has no figures for it.
bool hasExistingFile(const PlannedFile &file)
{
    return file.existingSize >= 0 && (file.action == FileAction::Overwrite || file.action == FileAction::KeepOriginal ||
                                      file.action == FileAction::Identical);
}

namespace {

// An export gets the plain byte count, digits without unit or grouping.
QString sizeCell(qint64 bytes, CellForm form)
{
    return form == CellForm::Export ? QString::number(bytes) : sizeText(bytes);
}

QString dateCell(qint64 ms, CellForm form)
{
    // 0 counts as no date, so a file dated exactly at the epoch gets an empty cell as well.
    if (ms == 0)
        return QString();
    return form == CellForm::Export ? isoDateText(ms) : dateText(ms);
}

} // namespace

QString folderCell(const FolderPlan &folder, const PreviewTotals &totals, PreviewColumn column, CellForm form)
{
    switch (column) {
    case PreviewColumn::Source:
        return folder.sourceFolder;
    case PreviewColumn::Action:
        return folderActionText(folder, totals);
    case PreviewColumn::Size:
        // Empty rather than 0 for a refused folder, whose size was not counted.
        return folder.errorText.isEmpty() ? sizeCell(totals.bytes, form) : QString();
    default:
        return QString();
    }
}

QString fileCell(const FolderPlan &folder, const PlannedFile &file, PreviewColumn column, CellForm form)
{
    switch (column) {
    case PreviewColumn::Source:
        return platform::displayPath(folder.sourcePathOf(file));
    case PreviewColumn::Action:
        return actionText(file);
    case PreviewColumn::Target:
        return platform::displayPath(file.targetPath);
    case PreviewColumn::Size:
        // A folder row reaches this only for its own entry; its files have rows of their own, so
        // it shows no size.
        return file.isFolder ? QString() : sizeCell(file.size, form);
    case PreviewColumn::Modified:
        return dateCell(file.modifiedMs(), form);
    case PreviewColumn::TargetSize:
        return hasExistingFile(file) ? sizeCell(file.existingSize, form) : QString();
    case PreviewColumn::TargetModified:
        return hasExistingFile(file) ? dateCell(file.existingModified, form) : QString();
    }
    return QString();
}

} // namespace quillmere::engine
