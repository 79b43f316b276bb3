#pragma once

// A job file's bytes exactly as the main program writes them, built by hand so tests of the
// reader do not depend on the writer.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// UTF-8 byte-order mark, "OutputFolder:" + target, then one source a line, CR LF after each.
inline QByteArray jobBytes(const QString &target, const QStringList &sources)
{
    QByteArray bytes = "\xEF\xBB\xBFOutputFolder:" + target.toUtf8() + "\r\n";
    for (const QString &source : sources)
        bytes += source.toUtf8() + "\r\n";
    return bytes;
}

} // namespace testsupport
