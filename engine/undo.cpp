/*
 * Takes back one run from its journal. prepare() opens the journal and plan() walks its records
 * from last to first, turning them into steps; execute() carries the steps out in that same order,
 * and undoStepText() words them before and after. The plan is a forecast from the disk as it was
 * then, so trashing and restoring look again when they run and may change a step's action or name.
 * A failure stays in the result of its own step and does not stop the later ones.
 */
#include "engine/undo.h"

#include "common/translation.h"
#include "engine/logging.h"
#include "engine/numberedcopy.h"
#include "platform/filesystem.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::engine {

namespace {

// Highest number tried for a taken name, both in the forecast and in the restore itself; the
// search starts at 2.
constexpr int MaxRestoreNumber = 10000;

// "/a/b/" and "/a/b" must give the same key in the sets of plan(), and nameOf() would find an
// empty name after a trailing slash. The root "/" stays as it is.
QByteArray trimmedPath(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// "/a/b" gives "/a"; "/a" has its slash at 0 and gives "/", as does a path without a slash.
QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// lstat does not follow links, so a link whose target is missing still counts as a taken name.
bool exists(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// A file keeps its extension after the number ("a (2).txt"); a folder's dots are part of its name.
QByteArray besideName(const QByteArray &path, int number, bool folder)
{
    if (folder)
        return path + " (" + QByteArray::number(number) + ')';
    return numberedCandidate(path, number);
}

// Only a forecast for the list: restore() searches again by trying the names. If all numbers up to
// the limit are taken, the last candidate is returned although it exists.
QByteArray firstFreeBeside(const QByteArray &path, bool folder)
{
    for (int number = 2; number <= MaxRestoreNumber; ++number) {
        QByteArray candidate = besideName(path, number, folder);
        if (!exists(candidate))
            return candidate;
    }
    return besideName(path, MaxRestoreNumber, folder);
}

// Both numbers are needed: an inode number is unique only within its file system.
struct IdentityKey {
    quint64 device;
    quint64 inode;
    friend bool operator==(const IdentityKey &, const IdentityKey &) = default;
};

size_t qHash(const IdentityKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.device, key.inode);
}

// On null, *error holds the reason, which the callers turn into the result of the step.
std::shared_ptr<platform::Folder> parentFolder(const QByteArray &path, int *error)
{
    return platform::Folder::open(parentOf(path), platform::FolderAccess::Write, error);
}

// Takes an entry back to path, or beside it under the first free number.
int restore(UndoStep &step, bool folder)
{
    int error = 0;
    const std::shared_ptr<platform::Folder> parent = parentFolder(step.path, &error);
    if (!parent)
        return error;
    const QByteArray name = nameOf(step.path);
    error = platform::restoreFromTrash(step.entry, parent->descriptor(), name);
    // Only EEXIST moves on to the next number; success or another error ends the loop. With
    // "a.txt" and "a (2).txt" taken, the entry comes back as "a (3).txt". If every number is
    // taken, EEXIST remains as the result.
    for (int number = 2; error == EEXIST && number <= MaxRestoreNumber; ++number) {
        const QByteArray beside = nameOf(besideName(step.path, number, folder));
        error = platform::restoreFromTrash(step.entry, parent->descriptor(), beside);
        // Set only for a numbered name, so an empty restoredAs means that the entry got its own
        // name back.
        if (!error)
            step.restoredAs = parent->pathOf(beside);
    }
    // ENOENT alone does not tell whether the entry or the destination is missing, so the trash is
    // asked before the action changes.
    if (error == ENOENT && !platform::isInTrash(step.entry))
        step.action = UndoAction::NotInTrash;
    return error;
}

// Sends a published file to the trash after comparing it once more with the state in the journal.
// A missing parent folder means that the file is gone too, which counts as done.
int trashPublished(UndoStep &step)
{
    int error = 0;
    const std::shared_ptr<platform::Folder> parent = parentFolder(step.path, &error);
    if (!parent)
        return error == ENOENT ? 0 : error;
    const QByteArray name = nameOf(step.path);
    const platform::NameStatus now = parent->statusOf(name);
    if (now.error == ENOENT)
        return 0; // gone meanwhile: nothing left to take back
    if (now.error)
        return now.error;
    // Changed between the list and its confirmation: kept all the same.
    if (!now.isRegular || !(now.state == step.published)) {
        step.action = UndoAction::KeepChanged;
        return 0;
    }
    // The entry is not kept, as no later step of the undo needs it.
    platform::TrashEntry entry;
    return platform::putInTrash(parent->descriptor(), name, step.path, &entry);
}

// Returns 0 also when the folder or its parent is already gone.
int removeFolder(const UndoStep &step)
{
    int error = 0;
    const std::shared_ptr<platform::Folder> parent = parentFolder(step.path, &error);
    if (!parent)
        return error == ENOENT ? 0 : error;
    // rmdir removes only an empty folder: whatever is still in it stays, and so does the folder.
    if (::unlinkat(parent->descriptor(), nameOf(step.path).constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return 0;
    // Systems may report a folder that is not empty with either code. They become one here because
    // notTakenBack() and undoStepText() test for ENOTEMPTY only.
    return errno == EEXIST ? ENOTEMPTY : errno;
}

} // namespace

UndoPlan::UndoPlan(std::unique_ptr<JournalFile> journal)
    : m_journal(std::move(journal))
{
}

UndoPlan::~UndoPlan() = default;

std::unique_ptr<UndoPlan> UndoPlan::prepare(const QString &journalPath, QString *errorText)
{
    std::unique_ptr<JournalFile> journal = JournalFile::open(journalPath, errorText);
    if (!journal)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<UndoPlan> undo(new UndoPlan(std::move(journal)));
    undo->plan();
    return undo;
}

// Backwards through the journal, so that what the run did last is taken back first: a copy goes
// before the file it replaced comes back, and a folder's files before the folder.
void UndoPlan::plan()
{
    const std::vector<JournalRecord> &records = m_journal->contents().records;
    // Gathered before the walk: a replaced file was published earlier in the journal, so going
    // backwards its own record would come too late for the check at FileReplaced.
    QSet<IdentityKey> publishedFiles;
    for (const JournalRecord &record : records) {
        if (record.kind == JournalRecordKind::FilePublished)
            publishedFiles.insert({record.published.identity.device, record.published.identity.inode});
    }
    QSet<QByteArray> handledPaths; // a name the run published more than once: its last file counts
    QSet<QByteArray> freedPaths;   // names a step before will have put in the trash
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        UndoStep step;
        step.path = trimmedPath(record->path);
        // In this switch, continue drops the record without a step, while break leads to
        // push_back() below.
        switch (record->kind) {
        case JournalRecordKind::FilePublished: {
            if (handledPaths.contains(step.path))
                continue;
            // Marked before the file is looked at, so older records of this name are skipped even
            // when its last file is gone.
            handledPaths.insert(step.path);
            struct stat status {};
            if (::lstat(step.path.constData(), &status) != 0)
                continue; // gone since: nothing to take back
            step.published = record->published;
            const bool unchanged = S_ISREG(status.st_mode) && platform::fileStateOf(status) == record->published;
            step.action = unchanged ? UndoAction::TrashFile : UndoAction::KeepChanged;
            // The name is still taken now, but the TrashFile step runs before any restore planned
            // after it.
            if (unchanged)
                freedPaths.insert(step.path);
            break;
        }
        case JournalRecordKind::FileReplaced:
        case JournalRecordKind::SourceTrashed: {
            const bool file = record->kind == JournalRecordKind::FileReplaced;
            // The run replaced a copy of its own (two sources, one name): that one is where an
            // undo would put it, in the trash.
            if (file && publishedFiles.contains({record->replaced.device, record->replaced.inode}))
                continue;
            step.entry = record->entry;
            if (!platform::isInTrash(step.entry)) {
                step.action = UndoAction::NotInTrash;
                break;
            }
            step.action = file ? UndoAction::RestoreFile : UndoAction::RestoreFolder;
            // If the run replaced a.txt and its own file is unchanged, the name is freed first and
            // the old file returns as a.txt. If that file was changed, it stays, and the old one
            // is shown with a number.
            if (exists(step.path) && !freedPaths.contains(step.path))
                step.restoredAs = firstFreeBeside(step.path, !file);
            // The restored entry takes the name again, so a further restore to the same path is
            // planned beside it.
            freedPaths.remove(step.path);
            break;
        }
        case JournalRecordKind::FolderCreated:
            // Whether the folder is empty is not asked here, since earlier steps may still empty
            // it; removeFolder() finds out.
            step.action = UndoAction::RemoveFolder;
            break;
        }
        m_steps.push_back(std::move(step));
    }
}

void UndoPlan::execute()
{
    for (UndoStep &step : m_steps) {
        // Until now this held the forecast; restore() fills it again only if it really takes a
        // numbered name.
        step.restoredAs.clear();
        switch (step.action) {
        case UndoAction::TrashFile:
            step.result = trashPublished(step);
            break;
        case UndoAction::RestoreFile:
        case UndoAction::RestoreFolder:
            step.result = restore(step, step.action == UndoAction::RestoreFolder);
            break;
        case UndoAction::RemoveFolder:
            step.result = removeFolder(step);
            break;
        case UndoAction::KeepChanged:
        case UndoAction::NotInTrash:
            break;
        }
        // Set for steps that had nothing to do as well: it switches undoStepText() from what will
        // happen to what did.
        step.done = true;
        if (step.result)
            qCDebug(lcEngine) << "undo step failed" << step.path << step.result;
    }
    // The journal is marked even when some steps failed.
    m_markFailed = !m_journal->markUndone();
}

int UndoPlan::notTakenBack() const
{
    int count = 0;
    for (const UndoStep &step : m_steps) {
        // A folder that still holds something stays by design and is not counted. Two changed
        // files kept and one such folder give 2.
        const bool keptFolder = step.action == UndoAction::RemoveFolder && step.result == ENOTEMPTY;
        if ((step.result && !keptFolder) || step.action == UndoAction::KeepChanged ||
            step.action == UndoAction::NotInTrash)
            ++count;
    }
    return count;
}

QString undoStepText(const UndoStep &step)
{
    const QString beside = platform::displayPath(nameOf(step.restoredAs));
    // A failure is worded before the action is looked at, except for the folder that is not empty,
    // which has its own text below.
    if (step.done && step.result && !(step.action == UndoAction::RemoveFolder && step.result == ENOTEMPTY))
        return translateText("Could not be taken back: %1").arg(platform::systemErrorText(step.result));
    switch (step.action) {
    case UndoAction::TrashFile:
        return step.done ? translateText("Moved to the trash") : translateText("Move to the trash");
    case UndoAction::KeepChanged:
        return translateText("Changed since the merge: kept");
    case UndoAction::RestoreFile:
    case UndoAction::RestoreFolder:
        if (step.done)
            return beside.isEmpty() ? translateText("Restored") : translateText("Restored as %1").arg(beside);
        return beside.isEmpty() ? translateText("Restore from the trash")
                                : translateText("Restore from the trash as %1").arg(beside);
    case UndoAction::RemoveFolder:
        if (step.done)
            return step.result == ENOTEMPTY ? translateText("Not empty: kept") : translateText("Removed");
        return translateText("Remove if empty");
    case UndoAction::NotInTrash:
        return translateText("Not in the trash any more");
    }
    return {};
}

// Takes the first suitable path in the order journalPaths() gives, so that order decides what
// counts as newest. Journals that cannot be read are passed over, and their error text is dropped.
QString newestUndoableJournal(const QString &reportsFolder)
{
    for (const QString &path : journalPaths(reportsFolder)) {
        QString errorText;
        const JournalContents contents = readJournal(path, &errorText);
        if (errorText.isEmpty() && !contents.undone)
            return path;
    }
    return {};
}

// The ending is compared with case; any other path is treated as a report.
QString journalPathFor(const QString &reportOrJournal)
{
    if (reportOrJournal.endsWith(QLatin1String(".journal")))
        return reportOrJournal;
    return journalPathOfReport(reportOrJournal);
}

} // namespace quillmere::engine
