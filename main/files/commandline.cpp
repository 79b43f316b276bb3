#include "main/files/commandline.h"

#include "common/texttrim.h"
#include "main/files/listfile.h"
#include "main/job/jobmodel.h"

namespace quillmere {

namespace {

// From the last "." of the last path component, the dot included; empty without one.
QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return QString();
    return path.mid(dot);
}

} // namespace

CommandLinePath parseCommandLine(const QStringList &arguments)
{
    CommandLinePath request;
    if (arguments.isEmpty())
        return request;
    request.path = trimBlanksAndControls(arguments.join(QLatin1Char(' ')));
    const bool operationFile = extensionOf(request.path).compare(QLatin1String(".tjob"), Qt::CaseInsensitive) == 0;
    request.kind = operationFile ? CommandLinePath::Kind::OperationFile : CommandLinePath::Kind::ListFile;
    return request;
}

CommandLineLoad loadCommandLine(const QStringList &arguments, JobModel &job)
{
    CommandLineLoad result;
    result.request = parseCommandLine(arguments);
    switch (result.request.kind) {
    case CommandLinePath::Kind::None:
        return result;
    case CommandLinePath::Kind::OperationFile: {
        const FileResult read = loadOperationFile(job, result.request.path);
        result.ok = read.ok;
        result.errorText = read.errorText;
        return result;
    }
    case CommandLinePath::Kind::ListFile: {
        const LinesRead read = readLinesOrError(result.request.path);
        result.ok = read.ok;
        result.errorText = read.errorText;
        if (read.ok)
            replaceListEntries(job.folderList(), read.lines);
        return result;
    }
    }
    return result;
}

} // namespace quillmere
