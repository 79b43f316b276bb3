#include "common/identity.h"

#include "versioninfo.h"

#include <QStringList>

namespace quillmere {

TEXEVersionData ReadVersionStrings(Program program)
{
    TEXEVersionData data;
    data.CompanyName = QStringLiteral(QUILLMERE_COMPANY_NAME);
    data.FileDescription = QStringLiteral(QUILLMERE_FILE_DESCRIPTION);
    data.FileVersion = QStringLiteral(QUILLMERE_FILE_VERSION);
    data.InternalName = QStringLiteral(QUILLMERE_INTERNAL_NAME);
    data.LegalCopyright = QStringLiteral(QUILLMERE_LEGAL_COPYRIGHT);
    data.OriginalFileName = program == Program::Main ? QStringLiteral("quillmere") : QStringLiteral("merge");
    data.ProductName = QStringLiteral(QUILLMERE_PRODUCT_NAME);
    data.ProductVersion = QStringLiteral(QUILLMERE_PRODUCT_VERSION);
    return data;
}

ProgramIdentity identityOf(const TEXEVersionData &version)
{
    ProgramIdentity identity;
    identity.CompanyName = version.CompanyName;
    identity.ProductName = version.ProductName;
    identity.AppTitle = version.CompanyName + QStringLiteral(" - ") + version.ProductName;
    // The file version reads "major.minor.patch.build"; the title shows major and minor only.
    const QStringList parts = version.FileVersion.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    identity.AppVersion = QStringLiteral("%1.%2").arg(major).arg(minor);
    return identity;
}

} // namespace quillmere
