#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"

#include <QObject>

#include <optional>

class QAction;

namespace quillmere {

class JobModel;
struct WindowServices;

// Writes merge.txt from the job's target and list, with the path recognitions that are switched
// on in the Settings menu. Every change of the list that the job file follows goes through here.
class JobFileWriter final
{
public:
    JobFileWriter(const WindowServices &services, const JobModel &job, const QAction &recognizeEnvironmentVariables,
                  const QAction &recognizeNetworkDrives, JobFileRecognitions recognitions);
    Q_DISABLE_COPY_MOVE(JobFileWriter)

    // False (after a warning) when the file could not be written, or was not because one of its
    // lines would hold a line break.
    bool write() const;
    // The lines the file would hold now; none (after a warning) when one would hold a line break.
    std::optional<QStringList> lines() const;
    // Writes these lines; false after a warning.
    bool write(const QStringList &lines) const;

private:
    const WindowServices &m_services;
    const JobModel &m_job;
    const QAction &m_recognizeEnvironmentVariables;
    const QAction &m_recognizeNetworkDrives;
    JobFileRecognitions m_recognitions;
};

// What a launch hands to the worker: the job file's lines and the option words, and the job and
// options the worker reads from them.
struct PreparedLaunch {
    QStringList jobLines;
    QStringList words;
    MergeJob job;
    MergeOptions options;
};

// The merge action: check the job, write merge.txt, mark it pending, start the worker. Also
// the check for the worker beside the program and the close request to open workers.
class MergeLauncher final : public QObject
{
    Q_OBJECT

public:
    MergeLauncher(const WindowServices &services, JobModel &job, const JobFileWriter &jobFile, const QAction &autoClose,
                  const QAction &verify, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(MergeLauncher)

    // The Settings menu's "Keep Replaced Files in the Trash", read at each launch.
    void followKeepReplacedFiles(const QAction &item) { m_keepReplacedFiles = &item; }

    // The launch's checks (target trimmed and present, a folder in the list, no line break in the
    // job) and what it would hand over; none, after the launch's warning, when a check fails.
    // Writes no file: the merge and the preview both start here.
    std::optional<PreparedLaunch> prepare() const;

    void merge();
    // Warns when a program the launch needs is missing beside this one.
    void checkRequiredFiles() const;
    void closeOpenWorkers() const;

Q_SIGNALS:
    // The launch stopped because the target is empty: the window leads the person to "Browse...".
    void targetMissing() const;

private:
    bool writeActionPending() const;
    void startWorker(const QStringList &words) const;

    const WindowServices &m_services;
    JobModel &m_job;
    const JobFileWriter &m_jobFile;
    const QAction &m_autoClose;
    const QAction &m_verify;
    const QAction *m_keepReplacedFiles = nullptr;
};

} // namespace quillmere
