/*
 * Turns the program's arguments into a request and carries it out on the job. readCommandLine
 * consults the file system to decide whether the arguments are separate items or one path split at
 * its blanks. loadCommandLine then reads the file, if there is one, and replaces the list only
 * after that has worked.
 */
#include "main/files/commandline.h"

#include "common/texttrim.h"
#include "common/translation.h"
#include "main/files/listfile.h"
#include "main/files/operationfile.h"
#include "main/folderlist/folderlistmodel.h"
#include "main/job/jobmodel.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace quillmere {

namespace {

CommandLinePath fileRequest(const QString &path)
{
    return {isOperationFilePath(path) ? CommandLinePath::Kind::OperationFile : CommandLinePath::Kind::ListFile, path};
}

QString absoluteFolder(const QString &path)
{
    // A relative path is taken from the current directory; cleaning removes "." and ".." parts but
    // does not resolve symbolic links.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

CommandLinePath parseCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return {};
    return fileRequest(trimBlanksAndControls(arguments.join(QLatin1Char(' '))));
}

CommandLineRequest readCommandLine(const QStringList &arguments)
{
    CommandLineRequest request;
    // One argument that does not exist is enough to treat them all as one path: "/data/My" and
    // "Folder" become "/data/My Folder".
    const bool eachExists =
        arguments.size() > 1 && std::all_of(arguments.begin(), arguments.end(),
                                            [](const QString &a) { return !a.isEmpty() && QFileInfo::exists(a); });
    if (!eachExists) {
        request.file = parseCommandLine(arguments);
        // parseCommandLine judges by the extension alone, so a folder, even one named "x.tjob", is
        // moved from the file to the folders here.
        if (request.file.kind != CommandLinePath::Kind::None && QFileInfo(request.file.path).isDir()) {
            request.folders << absoluteFolder(request.file.path);
            request.file = {};
        }
        return request;
    }
    for (const QString &argument : arguments) {
        // The first argument that is no folder becomes the file: A/, one.txt, B/, two.txt gives
        // folders A and B, the file one.txt, and two.txt refused.
        if (QFileInfo(argument).isDir())
            request.folders << absoluteFolder(argument);
        else if (request.file.kind == CommandLinePath::Kind::None)
            request.file = fileRequest(argument);
        else
            request.refused << argument;
    }
    return request;
}

CommandLineLoad loadCommandLine(const QStringList &arguments, JobModel &job)
{
    CommandLineLoad result;
    result.request = readCommandLine(arguments);
    const CommandLineRequest &request = result.request;
    // ok stays false with no error text, which tells an empty command line from a failed read.
    if (request.isEmpty())
        return result;
    QStringList entries;
    switch (request.file.kind) {
    case CommandLinePath::Kind::None:
        break;
    case CommandLinePath::Kind::OperationFile: {
        const FileResult read = loadOperationFile(job, request.file.path);
        if (!read) {
            result.errorText = read.errorText();
            return result;
        }
        // Taken out before replaceListEntries empties the list they come from.
        entries = job.folderList().entries();
        break;
    }
    case CommandLinePath::Kind::ListFile: {
        const LinesRead read = readLinesOrError(request.file.path);
        if (!read) {
            result.errorText = read.errorText();
            return result;
        }
        entries = read.value();
        break;
    }
    }
    replaceListEntries(job.folderList(), entries + request.folders);
    // Refused arguments do not undo the load: ok stays true while errorText names them, so a
    // caller has to look at both.
    result.ok = true;
    if (!request.refused.isEmpty())
        result.errorText = translateText("Only folders and one operation or list file can be opened together: %1")
                               .arg(request.refused.join(QStringLiteral(", ")));
    return result;
}

} // namespace quillmere
