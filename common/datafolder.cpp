#include "common/datafolder.h"

#include "common/handoff.h"
#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillmere {

bool isFolderWritable(const QString &folder)
{
    return platform::canCreateFileIn(folder);
}

QString perUserDataFolder(const QString &companyName, const QString &productName, const QString &configBase)
{
    QString base = configBase;
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString companyFolder = withTrailingSlash(base) + companyName;
    const QString productFolder = companyFolder + QLatin1Char('/') + productName;
    QDir().mkdir(companyFolder); // failures are ignored: settings then fall back to defaults
    QDir().mkdir(productFolder);
    return productFolder + QLatin1Char('/');
}

QString mainDataFolder(const QString &programFolder, const QString &companyName, const QString &productName,
                       const QString &configBase)
{
    const bool installed = QFileInfo::exists(withTrailingSlash(programFolder) + QLatin1String(InstallMarkerName));
    if (!installed && isFolderWritable(programFolder))
        return withTrailingSlash(programFolder);
    return perUserDataFolder(companyName, productName, configBase);
}

QString workerDataFolder(const QString &programFolder, const QString &companyName, const QString &productName,
                         const QString &configBase)
{
    // The same rule as the main program's, so both find the same job: a settings.ini beside
    // the worker that this user cannot use does not make the program folder theirs.
    return mainDataFolder(programFolder, companyName, productName, configBase);
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace quillmere
