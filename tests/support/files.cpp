/*
 * Whole-file reads and writes, plus a recursive walk that flattens a tree into one map sorted by
 * path, so two snapshots compare with ==.
 */
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // A folder that cannot be made shows up as the open below failing.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QMap<QString, QByteArray> snapshot(const QString &root, const QString &prefix)
{
    QMap<QString, QByteArray> entries;
    const QDir dir(root);
    const auto infos = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos) {
        const QString name = prefix + info.fileName();
        // isDir() follows links, so without the second test a link to a parent folder would be
        // entered again and again.
        if (info.isDir() && !info.isSymLink()) {
            // Keeps empty folders visible: a file b.txt in a gives "a/" and "a/b.txt".
            entries.insert(name + QLatin1Char('/'), QByteArray());
            entries.insert(snapshot(info.filePath(), name + QLatin1Char('/')));
        } else {
            entries.insert(name, readFile(info.filePath()));
        }
    }
    return entries;
}

} // namespace testsupport
