// Window placement: restored at creation (always, whatever Remember Settings says) and
// written whenever the window's size changes. A move alone writes nothing.
#include "main/window/mainwindow.h"

#include "main/core/placement.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>

namespace quillmere {

namespace {

// The client area of the layout at 96 DPI, below the menu bar.
constexpr QSize InitialClientSize(545, 507);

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

ScreenLayout currentScreens()
{
    ScreenLayout layout;
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        layout.primaryGeometry = primary->geometry();
        layout.primaryAvailable = primary->availableGeometry();
    }
    for (const QScreen *screen : QGuiApplication::screens())
        layout.screenGeometries << screen->geometry();
    return layout;
}

WindowMode modeOf(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return WindowMode::Minimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return WindowMode::Maximized;
    return WindowMode::Normal;
}

} // namespace

void MainWindow::restorePlacement()
{
    const QSize initial(InitialClientSize.width(), InitialClientSize.height() + menuBar()->sizeHint().height());
    const PlacementPlan plan = planPlacement(readStoredPlacement(*m_settings), initial, currentScreens());
    resize(plan.size);
    move(plan.position);
    if (plan.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Written once the size change has settled, so that a maximise, which the window system
    // may report as a resize before the state change, is stored as a state.
    if (m_placementTracking)
        m_placementWrite.start();
}

void MainWindow::writePlacement()
{
    if (!m_placementTracking)
        return;
    for (const auto &[key, value] : placementWrites(modeOf(windowState()), QRect(pos(), size())))
        m_settings->write(key, value);
}

} // namespace quillmere
