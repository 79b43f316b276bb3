/*
 * Builds, checks, writes and reads the job file, and keeps the mark that says a job is waiting.
 * Writing goes from target and entries through the optional rewrites to a list of lines, which is
 * refused if one of them would break in two. Reading splits the same layout again, either into a
 * whole job or into just the remembered folders. Both directions share one prefix and one file
 * name, so a change to the layout has to be made on both sides here.
 */
#include "common/jobfile.h"

#include "common/handoff.h"
#include "common/texttrim.h"

#include <algorithm>

namespace quillmere {

namespace {

QString outputFolderPrefix()
{
    return QString::fromLatin1(OutputFolderPrefix);
}

// An empty std::function throws when called, so it is tested first and the lines pass through as
// they are.
QStringList applyRewrite(const JobLineRewrite &rewrite, const QStringList &lines)
{
    return rewrite ? rewrite(lines) : lines;
}

const QString PendingMark = QStringLiteral("1");
const QString DoneMark = QStringLiteral("0");

} // namespace

QStringList jobFileLines(const QString &target, const QStringList &entries, const JobFileChoices &choices,
                         const JobFileRecognitions &recognitions)
{
    QStringList lines;
    lines.reserve(entries.size() + 1);
    lines << outputFolderPrefix() + target;
    lines << entries;
    // The second rewrite works on the result of the first, so a path that comes out of a variable
    // is still seen by the network drive rewrite.
    if (choices.recognizeEnvironmentVariables)
        lines = applyRewrite(recognitions.environmentVariables, lines);
    if (choices.recognizeNetworkDrives)
        lines = applyRewrite(recognitions.networkDrives, lines);
    QStringList kept{lines.value(0)};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty())
            kept << lines.at(i);
    }
    return kept;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

JobLineBreak findJobLineBreak(const QString &target, const QStringList &entries, const JobFileChoices &choices,
                              const JobFileRecognitions &recognitions)
{
    using Source = JobLineBreak::Source;
    // The raw texts are checked before the rewrites, so the result names what the user entered and
    // not a rewritten form of it.
    if (hasLineBreak(target))
        return {Source::Target, target};
    for (const QString &entry : entries) {
        if (hasLineBreak(entry))
            return {Source::Entry, entry};
    }
    // Variables are checked on the unexpanded lines, since after the rewrite the name of the
    // guilty one would be gone.
    if (choices.recognizeEnvironmentVariables && recognitions.variableWithLineBreak) {
        for (const QString &line : QStringList{target} + entries) {
            const QString name = recognitions.variableWithLineBreak(line);
            if (!name.isEmpty())
                return {Source::Variable, name};
        }
    }
    // A recognition that still yields one is named by the line it yields.
    const QStringList lines = jobFileLines(target, entries, choices, recognitions);
    for (const QString &line : lines) {
        if (hasLineBreak(line))
            return {Source::Entry, line};
    }
    return {};
}

QString jobFilePath(const QString &dataFolder)
{
    return dataFolder + QLatin1String(JobFileName);
}

platform::Status writeJobFile(const QString &dataFolder, const QStringList &lines)
{
    // Checked before the file is opened, so an earlier job file stays as it was.
    if (std::any_of(lines.cbegin(), lines.cend(), hasLineBreak))
        return platform::Failure{EINVAL, {}};
    return writeTextLines(jobFilePath(dataFolder), lines);
}

QStringList restoredEntries(const QString &dataFolder)
{
    const TextLines file = readTextLines(jobFilePath(dataFolder));
    const QString prefix = outputFolderPrefix();
    QStringList entries;
    for (const QString &line : file.lines) {
        if (!line.startsWith(prefix))
            entries << line;
    }
    return entries;
}

QStringList MergeJob::sourceFolders() const
{
    return lines.mid(1);
}

MergeJob jobFromLines(QStringList lines)
{
    MergeJob job;
    job.lines = std::move(lines);
    const QString prefix = outputFolderPrefix();
    // Reads from job.lines because the parameter has been moved from. "OutputFolder: /data/out "
    // gives "/data/out", whereas source lines keep their blanks.
    if (!job.lines.isEmpty() && job.lines.first().startsWith(prefix))
        job.targetFolder = trimBlanksAndControls(job.lines.first().mid(prefix.size()));
    return job;
}

MergeJob readJobFile(const QString &path)
{
    TextLines text = readTextLines(path);
    // Lines that came with a failed read are discarded, so no job is built from them.
    if (text.status != ReadStatus::Ok)
        return {};
    return jobFromLines(std::move(text.lines));
}

bool setJobMark(SettingsFile &settings, JobMark mark)
{
    return settings.write(SettingKey::Action, mark == JobMark::Pending ? PendingMark : DoneMark);
}

// The mark is compared first, so writability is only asked about when a job is waiting.
bool isJobPending(const SettingsFile &settings)
{
    // A mark this process could not clear would run the job again at every start (and it may
    // be another user's): only a settings file it can write holds its job.
    return settings.readString(SettingKey::Action) == PendingMark && settings.isWritable();
}

} // namespace quillmere
