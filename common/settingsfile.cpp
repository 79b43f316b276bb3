#include "common/settingsfile.h"

#include "common/handoff.h"
#include "common/logging.h"
#include "platform/regularfile.h"

#include <QFileInfo>

#include <array>

namespace quillmere {

namespace {

constexpr std::array<SettingDefinition, 17> Definitions{{
    {SettingKey::Left, "Left", "0"},
    {SettingKey::Top, "Top", "0"},
    {SettingKey::Width, "Width", "0"},
    {SettingKey::Height, "Height", "0"},
    {SettingKey::WindowState, "WindowState", ""},
    {SettingKey::LanguageFile, "LanguageFile", ""},
    {SettingKey::Remember, "Remember", "1"},
    {SettingKey::StayOnTop, "StayOnTop", "0"},
    {SettingKey::SmallButtons, "SmallButtons", "0"},
    {SettingKey::AutoClosePopup, "AutoClosePopup", "0"},
    {SettingKey::EnvironmentVariables, "EnvironmentVariables", "0"},
    {SettingKey::NetworkDrives, "NetworkDrives", "0"},
    {SettingKey::SkipIdentical, "SkipIdentical", "0"},
    {SettingKey::Verify, "Verify", "0"},
    // The Desktop default is the caller's: it depends on the user, not on the file.
    {SettingKey::OutputFolder, "OutputFolder", ""},
    {SettingKey::Action, "Action", ""},
    // On from the start: an overwrite should be undoable unless the user says otherwise.
    {SettingKey::KeepReplacedFiles, "KeepReplacedFiles", "1"},
}};

std::unique_ptr<QSettings> openSettings(const QString &path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // A writable settings.ini in a folder this user cannot write to cannot be replaced by a
    // new file; written in place instead, the worker can still clear "Action".
    settings->setAtomicSyncRequired(false);
    return settings;
}

} // namespace

const SettingDefinition &definitionOf(SettingKey key)
{
    return Definitions[static_cast<size_t>(key)];
}

SettingsFile::SettingsFile(const QString &dataFolder)
    : m_path(dataFolder + QLatin1String(SettingsFileName))
{
}

QString SettingsFile::path() const
{
    return m_path;
}

QSettings *SettingsFile::settings() const
{
    // QSettings reads the file as soon as it is created and at every sync(): look first.
    if (!platform::isRegularFileOrAbsent(m_path))
        return nullptr;
    if (!m_settings)
        m_settings = openSettings(m_path);
    return m_settings.get();
}

bool SettingsFile::isWritable() const
{
    if (platform::isRegularFileOrAbsent(m_path) && !QFileInfo::exists(m_path))
        return platform::canCreateFileIn(QFileInfo(m_path).absolutePath());
    return platform::isWritableRegularFile(m_path);
}

QString SettingsFile::fullKey(SettingKey key) const
{
    return QStringLiteral("Settings/") + QLatin1String(definitionOf(key).name);
}

void SettingsFile::refresh() const
{
    // sync() re-reads the file when another process changed it.
    if (QSettings *file = settings())
        file->sync();
}

bool SettingsFile::contains(SettingKey key) const
{
    refresh();
    const QSettings *file = settings();
    return file && file->contains(fullKey(key));
}

QString SettingsFile::readString(SettingKey key) const
{
    return readString(key, QString::fromLatin1(definitionOf(key).defaultText));
}

QString SettingsFile::readString(SettingKey key, const QString &defaultValue) const
{
    refresh();
    const QSettings *file = settings();
    const QVariant value = file ? file->value(fullKey(key)) : QVariant();
    if (!value.isValid())
        return defaultValue;
    // A value with a comma comes back as a list from the INI reader; keep it as typed.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int SettingsFile::readInt(SettingKey key) const
{
    return readInt(key, QByteArray(definitionOf(key).defaultText).toInt());
}

int SettingsFile::readInt(SettingKey key, int defaultValue) const
{
    bool ok = false;
    const int value = readString(key, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool SettingsFile::readFlag(SettingKey key) const
{
    return readInt(key) == 1;
}

bool SettingsFile::write(SettingKey key, const QString &value)
{
    refresh();
    if (!settings()) {
        qCDebug(lcCommon) << "settings not stored, not a regular file:" << m_path;
        return false;
    }
    const QVariant previous = m_settings->value(fullKey(key));
    if (store(key, value))
        return true;
    if (m_settings->status() == QSettings::FormatError) {
        // A QSettings object keeps the first error it met for good: once it has read lines that
        // are not INI, every later write reports FormatError, even one that rewrote the file
        // cleanly. A fresh object starts without that error; if the write above failed, the
        // value is still pending in the shared cache and the fresh object fails to store it too.
        m_settings = openSettings(m_path);
        if (store(key, value))
            return true;
    }
    // QSettings keeps an unsaved value in its process-wide cache and would show it to later
    // reads; put the stored value back so reads report what the file really holds.
    if (previous.isValid())
        m_settings->setValue(fullKey(key), previous);
    else
        m_settings->remove(fullKey(key));
    qCDebug(lcCommon) << "settings not stored:" << path() << definitionOf(key).name;
    return false;
}

bool SettingsFile::store(SettingKey key, const QString &value)
{
    m_settings->setValue(fullKey(key), value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool SettingsFile::write(SettingKey key, int value)
{
    return write(key, QString::number(value));
}

bool SettingsFile::writeFlag(SettingKey key, bool on)
{
    return write(key, on ? 1 : 0);
}

} // namespace quillmere
