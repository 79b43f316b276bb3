#include "common/datafolder.h"

#include "common/handoff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillmere {

bool isFolderWritable(const QString &folder)
{
    QFile probe(withTrailingSlash(folder) + QStringLiteral("chk.tmp"));
    // NewOnly is O_CREAT|O_EXCL: an existing probe file means "not writable", as intended.
    if (!probe.open(QIODevice::ReadWrite | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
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
    if (isFolderWritable(programFolder))
        return withTrailingSlash(programFolder);
    return perUserDataFolder(companyName, productName, configBase);
}

QString workerDataFolder(const QString &programFolder, const QString &companyName, const QString &productName,
                         const QString &configBase)
{
    if (QFileInfo(withTrailingSlash(programFolder) + QLatin1String(SettingsFileName)).isFile())
        return withTrailingSlash(programFolder);
    return perUserDataFolder(companyName, productName, configBase);
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace quillmere
