#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace quillmere {

// Every key either program reads or writes in section "Settings" of settings.ini.
enum class SettingKey {
    Left,
    Top,
    Width,
    Height,
    WindowState,
    LanguageFile,
    Remember,
    StayOnTop,
    SmallButtons,
    AutoClosePopup,
    EnvironmentVariables,
    NetworkDrives,
    SkipIdentical,
    Verify,
    OutputFolder,
    Action,
    KeepReplacedFiles,
};

struct SettingDefinition {
    SettingKey key;
    const char *name;        // the key's name in the file
    const char *defaultText; // the value a reader gets when the key is absent or unreadable
};

const SettingDefinition &definitionOf(SettingKey key);

// settings.ini in the data folder. Every write reaches the file before the call returns,
// and every read looks at the file afresh, because the other program may write it at any time.
// While a FIFO, a device or a folder lies in the file's place, reads give the defaults and
// writes fail: QSettings would wait on a FIFO for good.
class SettingsFile final
{
public:
    explicit SettingsFile(const QString &dataFolder);
    Q_DISABLE_COPY_MOVE(SettingsFile)

    QString path() const;
    bool contains(SettingKey key) const;
    QString readString(SettingKey key) const;
    QString readString(SettingKey key, const QString &defaultValue) const;
    // A value that does not read as a decimal integer yields the default.
    int readInt(SettingKey key) const;
    int readInt(SettingKey key, int defaultValue) const;
    // Flags count as on only when they read exactly 1.
    bool readFlag(SettingKey key) const;

    // Whether this process could store a value: the file is writable (its folder need not be),
    // or it is absent and the folder takes a new file.
    bool isWritable() const;

    // False when the value could not be stored (unwritable file or folder).
    bool write(SettingKey key, const QString &value);
    bool write(SettingKey key, int value);
    bool writeFlag(SettingKey key, bool on);

private:
    QString fullKey(SettingKey key) const;
    // The settings object, or null while something other than a regular file lies at the path.
    QSettings *settings() const;
    void refresh() const;
    bool store(SettingKey key, const QString &value);

    QString m_path;
    mutable std::unique_ptr<QSettings> m_settings;
};

} // namespace quillmere
