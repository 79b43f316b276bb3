/*
 * Turns a target and a list of entries into the lines of a text file, writes them, and reads the
 * entries back. The target goes first behind OutputFolderPrefix, and restoredEntries() leaves it
 * out by that prefix, not by its position.
 */
#include "main/core/jobfile.h"

namespace quillmere {

namespace {

QStringList applyRewrite(const JobLineRewrite &rewrite, const QStringList &lines)
{
    return rewrite ? rewrite(lines) : lines;
}

} // namespace

QStringList jobFileLines(const QString &target, const QStringList &entries, const JobFileChoices &choices,
                         const JobFileRecognitions &recognitions)
{
    QStringList lines;
    lines.reserve(entries.size() + 1);
    lines << QLatin1String(OutputFolderPrefix) + target;
    lines << entries;
    if (choices.recognizeEnvironmentVariables)
        lines = applyRewrite(recognitions.environmentVariables, lines);
    // Works on the result of the rewrite above, and both get the target line as well as the
    // entries.
    if (choices.recognizeNetworkDrives)
        lines = applyRewrite(recognitions.networkDrives, lines);
    return lines;
}

QString jobFilePath(const QString &dataFolder)
{
    // No separator is added, so dataFolder has to end with one.
    return dataFolder + QStringLiteral("merge.txt");
}

WriteResult writeJobFile(const QString &dataFolder, const QStringList &lines)
{
    return writeTextLines(jobFilePath(dataFolder), lines);
}

QStringList restoredEntries(const QString &dataFolder)
{
    const TextLines file = readTextLines(jobFilePath(dataFolder));
    QStringList entries;
    for (const QString &line : file.lines) {
        if (!line.startsWith(QLatin1String(OutputFolderPrefix)))
            entries << line;
    }
    return entries;
}

} // namespace quillmere
