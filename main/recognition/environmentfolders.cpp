/*
 * Filters environment entries down to variables naming existing folders and makes the menu texts
 * for them. Name and value are appended together, so index k means the same variable in both
 * lists.
 */
#include "main/recognition/environmentfolders.h"

#include "main/folderlist/folderlistmodel.h"
#include "platform/trailingslash.h"

#include <QDir>
#include <QFileInfo>

namespace quillmere {

namespace {

bool namesExistingFolder(const QString &value)
{
    // The tests on the text come first, so the disk is asked only about absolute paths.
    return !value.isEmpty() && !value.contains(QChar(0)) && QDir::isAbsolutePath(value) && QFileInfo(value).isDir();
}

} // namespace

QString EnvironmentFolders::label(qsizetype k) const
{
    return names.at(k) + QStringLiteral("= ") + values.at(k);
}

QString EnvironmentFolders::actionText(qsizetype k) const
{
    QString text = label(k);
    // The name is covered too: "R&D= /srv/R&D" becomes "R&&D= /srv/R&&D".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

EnvironmentFolders findEnvironmentFolders(const std::vector<platform::EnvironmentEntry> &entries)
{
    EnvironmentFolders held;
    for (const platform::EnvironmentEntry &entry : entries) {
        if (entry.name.isEmpty() || !namesExistingFolder(entry.value))
            continue;
        held.names.append(entry.name);
        held.values.append(withoutOneTrailingSlash(entry.value));
    }
    return held;
}

EnvironmentFolders findEnvironmentFolders()
{
    return findEnvironmentFolders(platform::environmentEntries());
}

} // namespace quillmere
