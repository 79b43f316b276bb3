#pragma once

#include "common/textfile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quillmere {

// A rewrite of the job file's lines (the target line included), applied only to the file:
// the list on screen keeps its entries as the user gave them.
using JobLineRewrite = std::function<QStringList(const QStringList &lines)>;

// The two path recognitions of the job file. An empty function passes the lines unchanged,
// which is what a build without the recognitions does.
struct JobFileRecognitions {
    JobLineRewrite environmentVariables; // EnvironmentVariableDuzelt, when "Recognize Environment Variables" is on
    JobLineRewrite networkDrives;        // NetworkMappedDuzelt, when "Recognize Network Drives" is on
};

struct JobFileChoices {
    bool recognizeEnvironmentVariables = false;
    bool recognizeNetworkDrives = false;
};

inline constexpr const char *OutputFolderPrefix = "OutputFolder:";

// "OutputFolder:" + target, then one entry a line, then the recognitions that are switched
// on, environment variables first.
QStringList jobFileLines(const QString &target, const QStringList &entries, const JobFileChoices &choices,
                         const JobFileRecognitions &recognitions);

QString jobFilePath(const QString &dataFolder);

// Writes the lines as merge.txt in the data folder (UTF-8 with BOM, CR LF, replaced atomically).
WriteResult writeJobFile(const QString &dataFolder, const QStringList &lines);

// The folder list remembered in a job file: every line that does not begin with
// "OutputFolder:" (exact case), in file order, unchanged. A missing or unreadable file gives none.
QStringList restoredEntries(const QString &dataFolder);

} // namespace quillmere
