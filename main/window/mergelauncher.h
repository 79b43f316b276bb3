#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"
#include "main/window/mainwindowparts.h"

#include <QObject>

#include <optional>

namespace quillmere {

// The choices the launch hands to the worker, as the controls show them.
LaunchOptions readLaunchOptions(const MainWindowWidgets &widgets, const MainWindowMenus &menus);

// Writes merge.txt from the target field and the list, with the path recognitions that are
// switched on. Every change of the list that the job file follows goes through here.
class JobFileWriter final
{
public:
    JobFileWriter(const MainWindowParts &parts, JobFileRecognitions recognitions);
    Q_DISABLE_COPY_MOVE(JobFileWriter)

    // False (after a warning) when the file could not be written, or was not because one of its
    // lines would hold a line break.
    bool write() const;
    // The lines the file would hold now; none (after a warning) when one would hold a line break.
    std::optional<QStringList> lines() const;
    // Writes these lines; false after a warning.
    bool write(const QStringList &lines) const;

private:
    MainWindowParts m_parts;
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

// The merge button: check the job, write merge.txt, mark it pending, start the worker. Also
// the check for the worker beside the program and the close request to open workers.
class MergeLauncher final : public QObject
{
    Q_OBJECT

public:
    MergeLauncher(const MainWindowParts &parts, const JobFileWriter &jobFile, QObject *parent);
    Q_DISABLE_COPY_MOVE(MergeLauncher)

    // The launch's checks (target trimmed and present, a folder in the list, no line break in the
    // job) and what it would hand over; none, after the launch's warning, when a check fails.
    // Writes no file: the merge button and the preview both start here.
    std::optional<PreparedLaunch> prepare() const;

    // Warns when a program the launch needs is missing beside this one.
    void checkRequiredFiles() const;
    void closeOpenWorkers() const;

private:
    void onMergeClicked();
    bool writeActionPending() const;
    void startWorker(const QStringList &words) const;

    MainWindowParts m_parts;
    const JobFileWriter &m_jobFile;
};

} // namespace quillmere
