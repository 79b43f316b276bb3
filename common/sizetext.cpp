/*
 * Formats byte counts with translated unit words and locale-style numbers.
 */
#include "common/sizetext.h"

#include "common/languageids.h"
#include "common/translation.h"

namespace quillmere {

namespace {

QString sizeInUnit(int unit, const QString &number)
{
    switch (unit) {
    case 1:
        return translateText("%1 KiB").arg(number);
    case 2:
        return translateText("%1 MiB").arg(number);
    case 3:
        return translateText("%1 GiB").arg(number);
    default:
        break;
    }
    return translateText("%1 TiB").arg(number);
}

} // namespace

QLocale languageLocale()
{
    // A locale name alone is not enough: without translation lines the words stay English, so the
    // numbers must too.
    const LanguageState &state = languageState();
    if (!state.localeName.isEmpty() && !state.translationLines.isEmpty())
        return QLocale(state.localeName);
    const QLocale system = QLocale::system();
    return system.language() == QLocale::English ? system : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString formatByteSize(qint64 bytes, const QLocale &locale)
{
    // Negative counts also end here and print as plain bytes.
    if (bytes < 1024)
        return translateText("%1 bytes").arg(locale.toString(bytes));
    constexpr int LargestUnit = 4;
    double value = double(bytes);
    int unit = 0;
    // 1023.96 KiB would print as "1024.0 KiB": such a value moves up to the next unit.
    while (unit < LargestUnit && value >= 1023.95) {
        // 1048530 bytes is about 1023.955 KiB, so it is divided once more and prints as 1.0 MiB.
        // Beyond TiB the number simply grows.
        value /= 1024.0;
        ++unit;
    }
    return sizeInUnit(unit, locale.toString(value, 'f', 1));
}

} // namespace quillmere
