/*
 * Counts what planned folders hold and puts plans, sizes and times into the words of the preview.
 * totalsOf() walks a folder's files once, add() folds one set of totals into another, and
 * folderActionText() and summaryText() take such totals ready made, so they never walk the files
 * again. No state is kept between calls; fixed wording goes through translateText() at each call.
 */
#include "main/preview/previewtext.h"

#include "common/sizetext.h"
#include "common/translation.h"
#include "engine/logtext.h"
#include "platform/filecopy.h"
#include "platform/filesystem.h"

#include <QDateTime>
#include <QLocale>

namespace quillmere {

using engine::FileAction;

namespace {

const QString SummarySeparator = QStringLiteral("   ");

QString fileName(const QByteArray &relativePath)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole name; "a/b.txt" gives 1
    // and mid(2) leaves "b.txt".
    return platform::displayPath(relativePath.mid(relativePath.lastIndexOf('/') + 1));
}

} // namespace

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
    bytesNeeded += other.bytesNeeded;
}

PreviewTotals totalsOf(const engine::FolderPlan &folder)
{
    PreviewTotals totals;
    totals.bytesNeeded = folder.bytesNeeded;
    // A refused folder is one failure of its own, added to those of its files: refused with two
    // failing files makes 3.
    if (!folder.errorText.isEmpty())
        totals.failures = 1;
    for (const engine::PlannedFile &file : folder.files) {
        // Folders inside a tree add no count and no bytes, but still reach the test below, so one
        // that would fail is counted as a failure.
        if (!file.isFolder) {
            ++totals.files;
            totals.bytes += file.size;
        }
        if (file.action == FileAction::Fail)
            ++totals.failures;
        else if (isClash(file.action))
            ++totals.clashes;
    }
    return totals;
}

QString actionText(const engine::PlannedFile &file)
{
    switch (file.action) {
    case FileAction::Copy:
        return translateText("Copy");
    case FileAction::CopyNumbered:
        // The planned target path already carries the number, so its last part is the name to
        // show.
        return translateText("Copy as %1").arg(fileName(file.targetPath));
    case FileAction::KeepOriginal:
        return translateText("Keep original");
    case FileAction::Overwrite:
        return translateText("Overwrite");
    case FileAction::Fail:
        break;
    }
    return translateText("Fail: %1").arg(engine::fileErrorText(file.error));
}

QString folderActionText(const engine::FolderPlan &folder, const PreviewTotals &totals)
{
    if (!folder.errorText.isEmpty())
        return translateText("Fail: %1").arg(folder.errorText);
    // Made a string first, because the arg() call that fills both markers at once takes strings
    // only.
    const QString files = QString::number(totals.files);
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

QString isoDateText(qint64 msSinceEpoch)
{
    // Qt::ISODate drops the milliseconds: 1500 becomes "1970-01-01T00:00:01Z".
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODate);
}

QString summaryText(const PreviewTotals &totals, const engine::TargetPlan &target)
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
    QString text = parts.join(SummarySeparator);
    // At most one note follows, on a line of its own: an error of the target hides the one about
    // creating it.
    if (!target.errorText.isEmpty())
        text += QLatin1Char('\n') + target.errorText;
    else if (!target.exists)
        text += QLatin1Char('\n') + translateText("The target folder does not exist yet and will be created.");
    return text;
}

} // namespace quillmere
