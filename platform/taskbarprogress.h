#pragma once

#include <QString>

namespace quillmere::platform {

// The progress shown on the program's taskbar button (or dock icon).
class TaskbarProgress
{
public:
    enum class State { None, Normal };

    TaskbarProgress() = default;
    virtual ~TaskbarProgress() = default;
    Q_DISABLE_COPY_MOVE(TaskbarProgress)

    virtual int value() const = 0;
    virtual State state() const = 0;
    // value 0..100; shown as a share of the button while the state is Normal.
    virtual void setProgress(int value, State state) = 0;
};

// Sent as the com.canonical.Unity.LauncherEntry D-Bus signal that KDE Plasma and the common
// docks show. Without a session bus every call does nothing.
class LauncherEntryProgress final : public TaskbarProgress
{
public:
    explicit LauncherEntryProgress(const QString &desktopFileName);
    Q_DISABLE_COPY_MOVE(LauncherEntryProgress)

    int value() const override { return m_value; }
    State state() const override { return m_state; }
    void setProgress(int value, State state) override;

private:
    void publish() const;

    QString m_appUri;
    int m_value = 0;
    State m_state = State::None;
};

} // namespace quillmere::platform
