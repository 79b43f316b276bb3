/*
 * Reads and writes the window's text files and turns failures into messages ready to show.
 * readLines tests the path before it opens anything, readLinesOrError wraps it so that every
 * outcome is logged in one place, and writeLinesOrError gives failed writes a message of the same
 * form.
 */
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
    // Only the first "%s" is replaced, so one that occurs in the path itself stays as it is; a
    // translation without it gives a message that does not name the file.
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

namespace {

LinesRead readLines(const QString &path)
{
    const QFileInfo info(path);
    // Existence is tested before the kind, since isFile is also false for a path that does not
    // exist and would give the wrong reason.
    if (path.isEmpty() || !info.exists())
        return platform::Failure{ENOENT, cannotOpen(path, translateText("The file does not exist."))};
    if (!info.isFile())
        return platform::Failure{EISDIR, cannotOpen(path, translateText("It is not a file."))};
    // A file of exactly the limit is still read.
    if (info.size() > MaxTextFileBytes)
        return platform::Failure{EFBIG, cannotOpen(path, translateText("The file is too large."))};
    TextLines read = readTextLines(path);
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    // The file can vanish between the test above and the read, so the same answer is given again.
    case ReadStatus::Missing:
        return platform::Failure{ENOENT, cannotOpen(path, translateText("The file does not exist."))};
    case ReadStatus::Unreadable:
        // No system error number is at hand here, so 0 is passed and the text carries the reason.
        return platform::Failure{0, cannotOpen(path, read.errorText)};
    }
    return std::move(read.lines);
}

} // namespace

LinesRead readLinesOrError(const QString &path)
{
    LinesRead result = readLines(path);
    qCDebug(lcFiles) << "read" << path << (result ? QString::number(result.value().size()) : result.errorText());
    return result;
}

FileResult writeLinesOrError(const QString &path, const QStringList &lines)
{
    const platform::Status written = writeTextLines(path, lines);
    qCDebug(lcFiles) << "wrote" << path << lines.size() << "lines:" << written.errorText();
    // The error number is handed on unchanged; only the text is reworded to name the file.
    if (!written)
        return platform::Failure{written.failure().error,
                                 withPath("Cannot create file \"%s\".", path, written.errorText())};
    return {};
}

} // namespace quillmere
