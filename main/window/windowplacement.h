#pragma once

#include <QObject>
#include <QTimer>

class QMainWindow;

namespace quillmere {

class SettingsFile;

// Window placement: restored at creation (always, whatever Remember Settings says) and
// written whenever the window's size changes while tracking is on. A move alone writes nothing.
class WindowPlacement final : public QObject
{
    Q_OBJECT

public:
    WindowPlacement(QMainWindow &window, SettingsFile &settings);
    Q_DISABLE_COPY_MOVE(WindowPlacement)

    void restore();
    // Off until the window is placed, and while a reset removes settings.ini: a size change
    // then would write it again.
    void setTracking(bool on) { m_tracking = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void write();

    QMainWindow &m_window;
    SettingsFile &m_settings;
    bool m_tracking = false;
    QTimer m_pendingWrite; // coalesces the size changes of one user action
};

} // namespace quillmere
