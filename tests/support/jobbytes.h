#pragma once

// A job file's bytes exactly as the main program writes them, built by hand so tests of the
// reader do not depend on the writer.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The programs' own text file format (job, list and operation files): UTF-8 byte-order mark,
// then the lines, CR LF after each.
inline QByteArray textFileBytes(const QStringList &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// A job file: "OutputFolder:" + target, then one source a line.
inline QByteArray jobBytes(const QString &target, const QStringList &sources)
{
    return textFileBytes(QStringList{QStringLiteral("OutputFolder:") + target} + sources);
}

} // namespace testsupport
