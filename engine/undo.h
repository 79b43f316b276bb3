#pragma once

#include "engine/runjournal.h"
#include "platform/folder.h"
#include "platform/trashcan.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace quillmere::engine {

// One thing an undo does, in the order it does them.
enum class UndoAction {
    TrashFile,     // a file the run published, unchanged since: goes to the trash
    KeepChanged,   // a file the run published, changed since: stays where it is
    RestoreFile,   // a file the run replaced: back from the trash to its name
    RestoreFolder, // a source folder the run moved: back from the trash to its place
    RemoveFolder,  // a folder the run made: removed if it is empty
    NotInTrash,    // what the run put in the trash is no longer there
};

struct UndoStep {
    UndoAction action = UndoAction::TrashFile;
    QByteArray path;               // absolute: the file or folder, or where it goes back to
    platform::FileState published; // TrashFile: what the run left there
    platform::TrashEntry entry;    // RestoreFile, RestoreFolder, NotInTrash
    // A restore whose name is taken goes beside it under a numbered name; the plan shows the
    // name as it would be now, the run the one it took.
    QByteArray restoredAs;

    // After the undo: 0 when done (or, for RemoveFolder, when the folder still holds something
    // and stays), else why not.
    int result = 0;
    bool done = false;
};

// What taking back one run would do: computed from the journal and the disk as they are now,
// shown to the user, then carried out. Holds the journal locked from plan to end.
class UndoPlan final
{
public:
    ~UndoPlan();
    Q_DISABLE_COPY_MOVE(UndoPlan)

    // nullptr with *errorText (translated) when the journal cannot be undone: see JournalFile.
    static std::unique_ptr<UndoPlan> prepare(const QString &journalPath, QString *errorText);

    const std::vector<UndoStep> &steps() const { return m_steps; }
    const JournalContents &journal() const { return m_journal->contents(); }
    QString journalPath() const { return m_journal->path(); }

    // Carries the steps out, looking at each file again first, never deleting anything, and
    // marks the journal as undone. Every step is tried, whatever became of the others.
    void execute();

    // Steps that could not be taken back (a changed file kept, an entry gone from the trash, a
    // failure); 0 for an undo that took back everything.
    int notTakenBack() const;
    // The mark could not be written: the journal would offer the run again.
    bool markFailed() const { return m_markFailed; }

private:
    explicit UndoPlan(std::unique_ptr<JournalFile> journal);
    void plan();

    std::unique_ptr<JournalFile> m_journal;
    std::vector<UndoStep> m_steps;
    bool m_markFailed = false;
};

// The list's words for a step: what it will do, or what it did once executed (translated).
QString undoStepText(const UndoStep &step);

// The journal of the newest run in the reports folder that can still be undone; empty if none.
QString newestUndoableJournal(const QString &reportsFolder);

// The journal a path names: itself, or the journal beside a report.
QString journalPathFor(const QString &reportOrJournal);

} // namespace quillmere::engine
