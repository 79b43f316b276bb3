/*
 * Keeps the update check's three per-user values in one QSettings object. Integer reads pass
 * through readInteger, which checks the stored type before parsing, so a damaged entry yields the
 * caller's fallback. Each write method ends with a sync instead of waiting for QSettings to save
 * on its own.
 */
#include "main/online/updatestore.h"

#include <QDate>
#include <QLocale>

namespace quillmere {

namespace {

const QString ShowUpdateKey = QStringLiteral("Settings/ShowUpdate");
const QString LastUpdateCheckKey = QStringLiteral("Settings/LastUpdateCheck");
const QString LastUpdateCheckCountKey = QStringLiteral("Settings/LastUpdateCheckCount");

} // namespace

UpdateStore::UpdateStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KESTRIN"), QStringLiteral("Quillmere"))
{
}

bool UpdateStore::isOpen() const
{
    return m_settings.status() == QSettings::NoError;
}

int UpdateStore::readInteger(const QString &key, int fallback) const
{
    const QVariant value = m_settings.value(key);
    // An INI file hands numbers back as strings, the registry may give integers, and a missing key
    // has neither type. All accepted types are parsed as text, so "12" gives 12, while "12x" or
    // 5000000000 gives the fallback.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Int &&
        value.typeId() != QMetaType::LongLong)
        return fallback;
    bool ok = false;
    const int number = value.toString().toInt(&ok, 10);
    return ok ? number : fallback;
}

int UpdateStore::showUpdate() const
{
    return readInteger(ShowUpdateKey, QUILLMERE_UPDATE_CHECK_DEFAULT);
}

QString UpdateStore::lastUpdateCheck() const
{
    const QVariant value = m_settings.value(LastUpdateCheckKey);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

int UpdateStore::lastUpdateCheckCount() const
{
    const int count = readInteger(LastUpdateCheckCountKey, 0);
    return count < 0 ? 0 : count;
}

void UpdateStore::writeDayCount(const QString &date, int count)
{
    m_settings.setValue(LastUpdateCheckKey, date);
    m_settings.setValue(LastUpdateCheckCountKey, count);
    m_settings.sync();
}

void UpdateStore::writeShowUpdate(bool on)
{
    m_settings.setValue(ShowUpdateKey, on ? 1 : 0);
    m_settings.sync();
}

QString todayDateText()
{
    // The text follows the system locale, so the same day reads differently once the user changes
    // the short date format.
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

} // namespace quillmere
