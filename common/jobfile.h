#pragma once

#include "common/settingsfile.h"
#include "common/textfile.h"

#include <QString>
#include <QStringList>

#include <functional>

// The job file merge.txt, the hand-off from the main program to the worker: "OutputFolder:" and
// the target on line 1, then one source folder a line. The main program writes it, the worker
// reads it; both sides live here so they cannot drift apart.
namespace quillmere {

// A rewrite of the job file's lines (the target line included), applied only to the file:
// the list on screen keeps its entries as the user gave them.
using JobLineRewrite = std::function<QStringList(const QStringList &lines)>;

// The two path recognitions of the job file. An empty function passes the lines unchanged,
// which is what a build without the recognitions does.
struct JobFileRecognitions {
    JobLineRewrite environmentVariables; // when "Recognize Environment Variables" is on
    JobLineRewrite networkDrives;        // when "Recognize Network Drives" is on
    // The variable ("%NAME%") whose value would bring a line break into this line when the
    // environment variables are recognized; empty when none would.
    std::function<QString(const QString &line)> variableWithLineBreak;
};

struct JobFileChoices {
    bool recognizeEnvironmentVariables = false;
    bool recognizeNetworkDrives = false;
};

// "OutputFolder:" + target, then one entry a line, then the recognitions that are switched
// on, environment variables first. Source lines left empty are dropped: an empty path is no folder.
QStringList jobFileLines(const QString &target, const QStringList &entries, const JobFileChoices &choices,
                         const JobFileRecognitions &recognitions);

// True when the text holds a CR or an LF.
bool hasLineBreak(const QString &text);

// What would put a line break into the job file, where one line would become several and the
// worker would read a folder nobody listed.
struct JobLineBreak {
    enum class Source { None, Target, Entry, Variable };
    Source source = Source::None;
    QString text; // the target, the entry, or "%NAME%" of the variable
};
JobLineBreak findJobLineBreak(const QString &target, const QStringList &entries, const JobFileChoices &choices,
                              const JobFileRecognitions &recognitions);

// merge.txt in the data folder (which ends in "/").
QString jobFilePath(const QString &dataFolder);

// Writes the lines as merge.txt in the data folder (UTF-8 with BOM, CR LF, replaced atomically).
// Refuses, writing nothing, when a line holds a line break.
platform::Status writeJobFile(const QString &dataFolder, const QStringList &lines);

// The folder list remembered in a job file: every line that does not begin with
// "OutputFolder:" (exact case), in file order, unchanged. A missing or unreadable file gives none.
QStringList restoredEntries(const QString &dataFolder);

// A job as the worker reads it.
struct MergeJob {
    QStringList lines; // every line of the file, line 1 included
    QString targetFolder;

    // Lines 2 to n exactly as they are: not trimmed, an empty line stays an empty path.
    QStringList sourceFolders() const;
};

// The job the lines of a job file stand for: the target from a first line that begins with
// "OutputFolder:" (case-sensitive, trimmed), else an empty target.
MergeJob jobFromLines(QStringList lines);

// A missing or unreadable file gives no lines and an empty target; so does a first line that
// does not begin with "OutputFolder:" (case-sensitive).
MergeJob readJobFile(const QString &path);

// settings.ini's "Action": "1" while a written job waits for the worker, "0" once the worker ran
// it. A worker started without the mark set ends at once, so it never runs a job twice.
enum class JobMark { Done, Pending };

// False when the mark could not be stored.
bool setJobMark(SettingsFile &settings, JobMark mark);
// Only exactly "1" counts as pending, and only in a settings file this process can write.
bool isJobPending(const SettingsFile &settings);

} // namespace quillmere
