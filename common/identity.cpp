/*
 * Builds the version strings from compiled-in values and derives the running program's identity
 * from them. The company and product names taken over here also name the per-user data folder, so
 * changing them makes the programs look for their settings elsewhere.
 */
#include "common/identity.h"

#include "common/handoff.h"
#include "common/versioninfo.h"

#include <QStringList>

namespace quillmere {

VersionStrings readVersionStrings(Program program)
{
    // The trademarks, comments, private build and special build are not assigned and stay empty.
    VersionStrings data;
    data.companyName = QStringLiteral(QUILLMERE_COMPANY_NAME);
    data.fileDescription = QStringLiteral(QUILLMERE_FILE_DESCRIPTION);
    data.fileVersion = QStringLiteral(QUILLMERE_FILE_VERSION);
    data.internalName = QStringLiteral(QUILLMERE_INTERNAL_NAME);
    data.legalCopyright = QStringLiteral(QUILLMERE_LEGAL_COPYRIGHT);
    data.originalFileName =
        program == Program::Main ? QStringLiteral("quillmere") : QString::fromLatin1(WorkerProgramName);
    data.productName = QStringLiteral(QUILLMERE_PRODUCT_NAME);
    data.productVersion = QStringLiteral(QUILLMERE_PRODUCT_VERSION);
    return data;
}

ProgramIdentity identityOf(const VersionStrings &version)
{
    ProgramIdentity identity;
    identity.companyName = version.companyName;
    identity.productName = version.productName;
    identity.appTitle = version.companyName + QStringLiteral(" - ") + version.productName;
    // The file version reads "major.minor.patch.build"; the title shows major and minor only.
    const QStringList parts = version.fileVersion.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    identity.appVersion = QStringLiteral("%1.%2").arg(major).arg(minor);
    return identity;
}

} // namespace quillmere
