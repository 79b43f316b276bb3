#pragma once

#include <QSettings>
#include <QString>

namespace quillmere {

// The update check's per-user values: QSettings in the native format of organisation "KESTRIN",
// application "Quillmere", group "Settings" (~/.config/KESTRIN/Quillmere.conf on Linux, the
// registry on Windows). Values that are missing or not whole numbers read as their defaults.
class UpdateStore final
{
public:
    UpdateStore();
    Q_DISABLE_COPY_MOVE(UpdateStore)

    // False when the store could not be read (its file is unreadable or malformed).
    bool isOpen() const;

    int showUpdate() const;           // 1 on, 0 off; anything else as written; default 1
    QString lastUpdateCheck() const;  // date text of the last counted check; default empty
    int lastUpdateCheckCount() const; // default 0; a negative count reads as 0

    // Write failures are ignored: the values only ration the checks.
    void writeDayCount(const QString &date, int count);
    void writeShowUpdate(bool on);

private:
    int readInteger(const QString &key, int fallback) const;

    QSettings m_settings;
};

// The date text of the day counts: today in the user's short date format.
QString todayDateText();

} // namespace quillmere
