#pragma once

#include "versioninfo.h"

#include <QString>

namespace quillmere::platform {

// The progress shown on the program's taskbar button (or dock icon), sent as the
// com.canonical.Unity.LauncherEntry D-Bus signal that KDE Plasma and the common docks show.
// Without a session bus every call does nothing.
class TaskbarProgress final
{
public:
    enum class State { None, Normal };

    explicit TaskbarProgress(const QString &desktopFileName = QStringLiteral(QUILLMERE_APP_ID ".desktop"));
    Q_DISABLE_COPY_MOVE(TaskbarProgress)

    int value() const { return m_value; }
    State state() const { return m_state; }

    // value 0..100; shown as a share of the button while the state is Normal.
    void setProgress(int value, State state);

private:
    void publish() const;

    QString m_appUri;
    int m_value = 0;
    State m_state = State::None;
};

} // namespace quillmere::platform
