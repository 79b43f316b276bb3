#pragma once

#include <QObject>
#include <QTimer>

class QMainWindow;

namespace quillmere {

class SettingsFile;
struct WindowState;

// Window placement: restored at creation (always, whatever Remember Settings says) and
// written whenever the window's size changes. A move alone writes nothing.
class WindowPlacement final : public QObject
{
    Q_OBJECT

public:
    WindowPlacement(QMainWindow &window, SettingsFile &settings, const WindowState &state);
    Q_DISABLE_COPY_MOVE(WindowPlacement)

    void restore();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void write();

    QMainWindow &m_window;
    SettingsFile &m_settings;
    const WindowState &m_state;
    QTimer m_pendingWrite; // coalesces the size changes of one user action
};

} // namespace quillmere
