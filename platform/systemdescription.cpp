/*
 * Puts the system line together from plain values, so the formatting does not depend on the
 * machine; the other function only supplies what Qt reports.
 */
#include "platform/systemdescription.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace quillmere::platform {

QString describeOperatingSystem(const QString &productName, const QString &kernelVersion, bool is64Bit)
{
    // The leading numbers of "6.1.0-18-amd64"; missing ones count as 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    // "5.15" leaves the third group empty and gives "Version 5.15, Build 0"; text without a
    // leading number matches nothing and gives 0 for all three.
    const QRegularExpressionMatch match = numbers.match(kernelVersion);
    const auto part = [&match](int index) {
        const QString text = match.captured(index);
        return text.isEmpty() ? QStringLiteral("0") : text;
    };
    return productName + QStringLiteral(" (Version ") + part(1) + QLatin1Char('.') + part(2) +
           QStringLiteral(", Build ") + part(3) + QStringLiteral(", ") +
           (is64Bit ? QStringLiteral("64-bit Edition") : QStringLiteral("32-bit Edition")) + QLatin1Char(')');
}

QString operatingSystemDescription()
{
    // This is the running machine's architecture, such as "x86_64" or "arm64", not the one the
    // program was built for.
    return describeOperatingSystem(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
                                   QSysInfo::currentCpuArchitecture().endsWith(QLatin1String("64")));
}

} // namespace quillmere::platform
