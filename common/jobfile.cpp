#include "common/jobfile.h"

#include "common/handoff.h"
#include "common/texttrim.h"

namespace quillmere {

namespace {

QString outputFolderPrefix()
{
    return QString::fromLatin1(OutputFolderPrefix);
}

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
    if (choices.recognizeEnvironmentVariables)
        lines = applyRewrite(recognitions.environmentVariables, lines);
    if (choices.recognizeNetworkDrives)
        lines = applyRewrite(recognitions.networkDrives, lines);
    return lines;
}

QString jobFilePath(const QString &dataFolder)
{
    return dataFolder + QLatin1String(JobFileName);
}

WriteResult writeJobFile(const QString &dataFolder, const QStringList &lines)
{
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

MergeJob readJobFile(const QString &path)
{
    MergeJob job;
    TextLines text = readTextLines(path);
    if (text.status != ReadStatus::Ok)
        return job;
    job.lines = std::move(text.lines);
    const QString prefix = outputFolderPrefix();
    if (!job.lines.isEmpty() && job.lines.first().startsWith(prefix))
        job.targetFolder = trimBlanksAndControls(job.lines.first().mid(prefix.size()));
    return job;
}

bool setJobMark(SettingsFile &settings, JobMark mark)
{
    return settings.write(SettingKey::Action, mark == JobMark::Pending ? PendingMark : DoneMark);
}

bool isJobPending(const SettingsFile &settings)
{
    return settings.readString(SettingKey::Action) == PendingMark;
}

} // namespace quillmere
