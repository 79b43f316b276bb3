#include "cli/clijob.h"

#include "common/operationfile.h"
#include "common/textfile.h"
#include "common/translation.h"

#include <QDir>

namespace quillmere::cli {

namespace {

QString absoluteFrom(const QString &currentFolder, const QString &path)
{
    return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
}

ResolvedJob refused(const QString &text)
{
    ResolvedJob resolved;
    resolved.errorText = text;
    return resolved;
}

// The lines of an operation or list file, or why they cannot be had.
bool readLines(const QString &path, QStringList *lines, QString *errorText)
{
    TextLines read = readTextLines(path);
    if (read.status == ReadStatus::Ok) {
        *lines = std::move(read.lines);
        return true;
    }
    // The window's words for the same failure; "%s" is put in after translation, as there.
    QString message = translateText("Cannot open file \"%s\".");
    message.replace(QLatin1String("%s"), path);
    if (read.status == ReadStatus::Missing)
        message += QLatin1Char(' ') + translateText("The file does not exist.");
    else if (!read.errorText.isEmpty())
        message += QLatin1Char(' ') + read.errorText;
    *errorText = message;
    return false;
}

} // namespace

ResolvedJob resolveJob(const CliOptions &options, const QString &currentFolder)
{
    const int sourceKinds =
        int(!options.sources.isEmpty()) + int(!options.jobFile.isEmpty()) + int(!options.listFile.isEmpty());
    if (sourceKinds > 1)
        return refused(translateText("Give the source folders, --job or --list, only one of them."));

    OperationJob job;
    QString errorText;
    if (!options.jobFile.isEmpty()) {
        QStringList lines;
        if (!readLines(options.jobFile, &lines, &errorText))
            return refused(errorText);
        job = parseOperationFile(lines, job);
    } else if (!options.listFile.isEmpty()) {
        if (!readLines(options.listFile, &job.sources, &errorText))
            return refused(errorText);
    } else {
        for (const QString &source : options.sources)
            job.sources << absoluteFrom(currentFolder, source);
    }
    if (!options.target.isEmpty())
        job.target = absoluteFrom(currentFolder, options.target);
    job.target = job.target.trimmed();
    if (job.target.isEmpty())
        return refused(translateText("Target folder is not defined!"));

    LaunchOptions launch;
    launch.method = options.method.value_or(job.method);
    launch.mergeType = options.mergeType.value_or(job.mergeType);
    launch.existingFiles = options.existingFiles.value_or(job.existingFiles);
    launch.skipIdentical = options.skipIdentical || job.skipIdentical;
    launch.verify = options.verify;
    // As the Settings menu's default: an overwrite from the terminal can be undone too.
    launch.keepReplacedFiles = true;

    ResolvedJob resolved;
    // The same words the window hands to the worker, so both read the choices alike.
    resolved.options = readOptionWords(buildOptionWords(launch));
    resolved.job = jobFromLines(jobFileLines(job.target, job.sources, {}, {}));
    if (resolved.job.sourceFolders().isEmpty())
        return refused(translateText("Please add folders!"));
    resolved.ok = true;
    return resolved;
}

} // namespace quillmere::cli
