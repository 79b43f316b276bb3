#pragma once

#include "common/settingsfile.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

namespace quillmere {

// The window placement keys as read from settings.ini (absent keys stay empty).
struct StoredPlacement {
    std::optional<int> left;
    std::optional<int> top;
    int width = 0;  // 0: not stored
    int height = 0; // 0: not stored
    QString windowState;
};

// One screen as the window system reports it, in logical pixels: its whole area, and the part
// that panels and docks leave for windows.
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// What the screens look like at start, the primary screen first. A stored position picks the
// screen the window lies on; without one (or off every screen) the window opens on the primary.
struct ScreenLayout {
    QList<ScreenArea> screens;
};

struct PlacementPlan {
    QPoint position; // top-left of the window frame
    QSize size;
    bool maximized = false;
};

// Where and how big the window opens. A stored size is used when positive and not larger than
// its screen; a stored position only when both keys exist and the window placed there overlaps
// some screen, else the window is centred on the primary screen. Either way the window is then
// shrunk and moved to lie wholly inside its screen's available area: a placement saved at another
// scale or on a screen since removed must not leave the title bar or menu bar out of reach.
// Any coordinates are safe, also those at the ends of the int range.
PlacementPlan planPlacement(const StoredPlacement &stored, QSize initialSize, const ScreenLayout &layout);

enum class WindowMode { Normal, Maximized, Minimized };

// The keys a size change writes, in writing order: the full placement in the normal state,
// only the state when maximised, nothing when minimised.
QList<std::pair<SettingKey, QString>> placementWrites(WindowMode mode, const QRect &frame);

} // namespace quillmere
