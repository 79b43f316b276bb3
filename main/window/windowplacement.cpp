/*
 * Places the window from the stored values and the present screens, and stores its placement again
 * after size changes. restore() collects both inputs into plain structs, lets planPlacement()
 * decide and applies the result. Later the event filter answers a resize by starting a
 * zero-interval timer, whose timeout runs write() once the pending events are handled. The
 * tracking flag guards both the filter and the write, so while it is off restore() can resize the
 * window without storing anything.
 */
#include "main/window/windowplacement.h"

#include "common/settingsfile.h"
#include "main/core/placement.h"
#include "main/window/windowservices.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

namespace quillmere {

namespace {

// The client area of the layout at 96 DPI, below the menu bar.
constexpr QSize InitialClientSize(545, 507);

// Keeps a missing left or top apart from a stored 0, which is a valid position. Width and height
// are read without that distinction.
std::optional<int> storedInt(const SettingsFile &settings, SettingKey key)
{
    if (!settings.contains(key))
        return std::nullopt;
    return settings.readInt(key);
}

StoredPlacement readStoredPlacement(const SettingsFile &settings)
{
    StoredPlacement stored;
    stored.left = storedInt(settings, SettingKey::Left);
    stored.top = storedInt(settings, SettingKey::Top);
    stored.width = settings.readInt(SettingKey::Width);
    stored.height = settings.readInt(SettingKey::Height);
    stored.windowState = settings.readString(SettingKey::WindowState);
    return stored;
}

// The primary screen comes first and is skipped in the loop, so it is not listed twice. Without a
// primary screen the list holds just what the loop finds.
ScreenLayout currentScreens()
{
    ScreenLayout layout;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        layout.screens.append({primary->geometry(), primary->availableGeometry()});
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            layout.screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return layout;
}

// Minimized is tested first because Qt can report it together with maximized: a maximised window
// that was then minimised gives Minimized. Full screen counts as Maximized.
WindowMode modeOf(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return WindowMode::Minimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return WindowMode::Maximized;
    return WindowMode::Normal;
}

} // namespace

WindowPlacement::WindowPlacement(QMainWindow &window, SettingsFile &settings)
    : m_window(window)
    , m_settings(settings)
{
    m_pendingWrite.setSingleShot(true);
    m_pendingWrite.setInterval(0);
    connect(&m_pendingWrite, &QTimer::timeout, this, &WindowPlacement::write);
    window.installEventFilter(this);
}

void WindowPlacement::restore()
{
    // The constant leaves out the menu bar, so its height is added: a bar of 25 pixels gives 545 x
    // 532.
    const QSize initial(InitialClientSize.width(),
                        InitialClientSize.height() + m_window.menuBar()->sizeHint().height());
    const PlacementPlan plan = planPlacement(readStoredPlacement(m_settings), initial, currentScreens());
    // Size and position are set before the maximised state, so that the window has a normal
    // geometry to return to.
    m_window.resize(plan.size);
    m_window.move(plan.position);
    if (plan.maximized)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // Written once the size change has settled, so that a maximise, which the window system
    // may report as a resize before the state change, is stored as a state.
    if (watched == &m_window && event->type() == QEvent::Resize && m_tracking)
        m_pendingWrite.start();
    // The base filter returns false, so the window still receives its resize event.
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::write()
{
    // Tracking may have been switched off between the resize and this timeout.
    if (!m_tracking)
        return;
    for (const auto &[key, value] :
         placementWrites(modeOf(m_window.windowState()), QRect(m_window.pos(), m_window.size())))
        m_settings.write(key, value);
}

} // namespace quillmere
