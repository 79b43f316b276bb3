#pragma once

#include "platform/appendwindow.h"
#include "platform/descriptor.h"
#include "platform/filecopy.h"
#include "platform/ownfolder.h"
#include "platform/trashcan.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace quillmere::engine {

enum class RunOutcome;

// Journals kept in the reports folder, as many as reports.
inline constexpr int KeptJournals = 50;

// "merge-20261215-093502.journal": the journal of the run whose report is "merge-20261215-093502.csv".
QString journalFileName(const QDateTime &startedAt, int number = 1);
QString journalPathOfReport(const QString &reportPath);

// The journals in the folder, newest first.
QStringList journalPaths(const QString &folder);

// Removes every journal but the newest `keep`, through the held folder, as pruneReports does.
void pruneJournals(const platform::OwnFolder &folder, int keep = KeptJournals);

// What a run did to the disk, written as it goes, so that the run can be taken back: the folders
// it made, each file it published with the identity it had right after (device, inode, size,
// mtime, ctime), each file it replaced and each source folder it moved, with their trash entries.
// One line per record, each copied whole into the file's pages (a killed run loses nothing it
// recorded) and synced per source folder. Each line ends in a digest of itself and the line
// before, so a journal cut within a line, changed or put together from other lines is refused.
// The file is locked while the run writes it, so an undo never takes back a run still going.
// Records may come from several copying threads at once.
class RunJournal final
{
public:
    ~RunJournal() = default;
    Q_DISABLE_COPY_MOVE(RunJournal)

    // Makes the journal in the held reports folder under the first name of that second that
    // neither a journal nor a report has; nullptr with *error set when it cannot be made.
    static std::unique_ptr<RunJournal> create(const platform::OwnFolder &folder, const QString &targetFolder,
                                              const QDateTime &startedAt, int *error);

    // The number in its name: the run's report takes the same, so each finds the other.
    int number() const { return m_number; }
    QString path() const { return m_path; }

    void folderCreated(const QByteArray &path);
    void filePublished(const QByteArray &path, const platform::FileState &state);
    void fileReplaced(const QByteArray &path, const platform::ReplacedFile &replaced);
    void sourceTrashed(const QByteArray &path, const platform::TrashEntry &entry);
    // Asks the disk to start writing what was recorded so far (called after each source folder,
    // acted on at most once a second); finish() waits for it.
    void sync();
    // The end record, and the wait for the disk. False when any record of the run may be missing.
    bool finish(RunOutcome outcome);

    // A record could not be written: the run goes on, but its undo may miss something.
    bool failed() const;

private:
    RunJournal(int fd, int number, QString path);
    void append(const QList<QByteArray> &fields);

    mutable std::mutex m_mutex;
    platform::Descriptor m_fd;
    platform::AppendWindow m_file;
    int m_number = 1;
    QString m_path;
    QByteArray m_lastDigest;
    std::chrono::steady_clock::time_point m_lastSync;
    bool m_failed = false;
};

enum class JournalRecordKind { FolderCreated, FilePublished, FileReplaced, SourceTrashed };

struct JournalRecord {
    JournalRecordKind kind = JournalRecordKind::FolderCreated;
    QByteArray path;                 // absolute, native
    platform::FileState published;   // FilePublished
    platform::TrashEntry entry;      // FileReplaced, SourceTrashed
    platform::FileIdentity replaced; // FileReplaced: which file it was
};

struct JournalContents {
    uint userId = 0;
    QDateTime started;
    QString targetFolder;
    std::vector<JournalRecord> records; // empty in a summary (readJournal)
    qint64 publishedCount = 0;          // a summary's: the files published, counted as they were read
    bool ended = false;                 // false: the run was killed (or still runs)
    bool undone = false;

    qint64 publishedFiles() const;
};

// A journal opened for an undo: checked line by line and held locked, so neither the run nor a
// second undo can write it meanwhile. errorText (translated, naming the file) says why it cannot
// be undone: not a journal, another user's, cut or changed, still being written, or undone already.
class JournalFile final
{
public:
    ~JournalFile() = default;
    Q_DISABLE_COPY_MOVE(JournalFile)

    static std::unique_ptr<JournalFile> open(const QString &path, QString *errorText);

    const JournalContents &contents() const { return m_contents; }
    QString path() const { return m_path; }
    // Marks the run as undone; false when the mark could not be written.
    bool markUndone();

private:
    JournalFile(int fd, QString path);

    platform::Descriptor m_fd;
    QString m_path;
    QByteArray m_lastDigest;
    qint64 m_recorded = 0; // the journal's lines, without a window's unused rest
    JournalContents m_contents;
};

// Reads a journal without locking it, for lists of runs: every line checked, its head, end and
// undo mark and the number of files published kept, not its records. errorText set when it
// cannot be used for an undo.
JournalContents readJournal(const QString &path, QString *errorText);

} // namespace quillmere::engine
