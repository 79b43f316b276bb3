#include "main/files/fileresult.h"

#include "common/textfile.h"
#include "common/translation.h"
#include "main/files/fileslog.h"

#include <QFileInfo>

namespace quillmere {

namespace {

// "%s" is replaced after translation, so a translation may move it.
QString withPath(const char *source, const QString &path, const QString &reason)
{
    QString message = translateText(source);
    const qsizetype at = message.indexOf(QLatin1String("%s"));
    if (at >= 0)
        message.replace(at, 2, path);
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

QString cannotOpen(const QString &path, const QString &reason)
{
    return withPath("Cannot open file \"%s\".", path, reason);
}

} // namespace

LinesRead readLinesOrError(const QString &path)
{
    LinesRead result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        result.errorText = cannotOpen(path, translateText("The file does not exist."));
        return result;
    }
    if (!info.isFile()) {
        result.errorText = cannotOpen(path, translateText("It is not a file."));
        return result;
    }
    if (info.size() > MaxTextFileBytes) {
        result.errorText = cannotOpen(path, translateText("The file is too large."));
        return result;
    }
    TextLines read = readTextLines(path);
    switch (read.status) {
    case ReadStatus::Ok:
        result.ok = true;
        result.lines = std::move(read.lines);
        break;
    case ReadStatus::Missing:
        result.errorText = cannotOpen(path, translateText("The file does not exist."));
        break;
    case ReadStatus::Unreadable:
        result.errorText = cannotOpen(path, read.errorText);
        break;
    }
    qCDebug(lcFiles) << "read" << path << (result.ok ? QString::number(result.lines.size()) : result.errorText);
    return result;
}

FileResult writeLinesOrError(const QString &path, const QStringList &lines)
{
    FileResult result;
    const WriteResult written = writeTextLines(path, lines);
    result.ok = written.ok;
    if (!written.ok)
        result.errorText = withPath("Cannot create file \"%s\".", path, written.errorText);
    qCDebug(lcFiles) << "wrote" << path << lines.size() << "lines:" << (written.ok ? QString() : written.errorText);
    return result;
}

} // namespace quillmere
