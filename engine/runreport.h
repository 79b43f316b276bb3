#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"
#include "engine/mergerun.h"
#include "engine/plan.h"
#include "engine/runjournal.h"
#include "platform/ownfolder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

namespace quillmere::engine {

// Reports kept in the reports folder; older ones are removed when a new one is written.
inline constexpr int KeptReports = 50;

// The reports folder below the data folder (which ends in "/").
QString reportsFolderOf(const QString &dataFolder);

// "merge-20261215-093502.csv", and "merge-20261215-093502-2.csv" for the second of that second.
QString reportFileName(const QDateTime &startedAt, int number = 1);

// Removes every report (by the name pattern above; other files are never touched) but the newest
// `keep`, newest by the time in the name. Removal failures are ignored: the next run tries again.
// Only through the held folder: a name swapped for a link meanwhile cannot lead elsewhere.
void pruneReports(const platform::OwnFolder &folder, int keep = KeptReports);

// The reports in the folder (by the name pattern above), newest first.
QStringList reportPaths(const QString &folder);

// The head of a written report: when it started, how it ended, where to, and its counts.
struct ReportHead {
    QString started;
    QString result;
    QString targetFolder;
    QString filesCopied;
    QString filesFailed;
};

// Read by the lines' order, so a report written in another language reads the same; fields the
// file does not have stay empty.
ReportHead readReportHead(const QString &path);

// The log's line when the report cannot be written.
QString reportFailureText(const QString &folder);

// One line of the report: a CSV record (common/csv.h) in UTF-8 with CR LF at the end.
QByteArray csvLine(const QStringList &fields);

// The record of one run, written as a CSV file a spreadsheet opens as it is: the job's options
// and totals on top, then one row per file. Rows arrive folder by folder while the run goes on
// and wait in a scratch file, so a run of a million files costs no memory; the report appears
// under its final name only when it is complete. The reports folder is held open from begin()
// on and must be the running user's own folder, never a link (see platform::OwnFolder): a run as
// root writes and prunes nowhere else. Used from one thread at a time.
class RunReport final
{
public:
    RunReport(const QString &folder, const MergeOptions &options, const MergeJob &job, const QDateTime &startedAt);
    ~RunReport();
    Q_DISABLE_COPY_MOVE(RunReport)

    // Opens (or makes) the reports folder and the scratch file. False when the folder cannot be
    // written, is a link or is not the running user's: the report is then given up and the other
    // calls do nothing.
    bool begin();
    void addFolder(const FolderPlan &plan);
    // Writes the report and prunes the folder. False when the report could not be written.
    bool finish(RunOutcome outcome, const QDateTime &finishedAt);
    // After finish(): the journal beside the report lacks records (or there is none), so an undo
    // of the run may miss what it did.
    bool journalIncomplete() const { return m_journalIncomplete; }

    // The run's journal beside the report (for runMerge), or null when it could not be made.
    RunJournal *journal() const { return m_journal.get(); }

    QString folder() const { return m_folder; }
    // The written report; empty before finish() succeeded.
    QString path() const { return m_path; }

private:
    struct Totals {
        int folders = 0;
        qint64 copied = 0;
        qint64 kept = 0;
        qint64 failed = 0;
        qint64 notCopied = 0; // files of folders refused whole
        qint64 identical = 0;
        qint64 bytesCopied = 0;
    };

    void addRow(QStringList fields);
    void writeRecord(const QByteArray &record);
    QByteArray summary(RunOutcome outcome, const QDateTime &finishedAt) const;
    bool writeReport(const QByteArray &head);

    QString m_folder;
    std::unique_ptr<platform::OwnFolder> m_held;
    std::unique_ptr<RunJournal> m_journal;
    MergeOptions m_options;
    QString m_targetFolder;
    QDateTime m_startedAt;
    std::unique_ptr<QFile> m_rows;
    bool m_rowsFailed = false;
    bool m_journalIncomplete = false;
    Totals m_totals;
    QString m_path;
};

} // namespace quillmere::engine
