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

// What the screens look like at start: the primary screen decides which sizes fit, and
// every screen counts for a stored position.
struct ScreenLayout {
    QRect primaryGeometry;
    QRect primaryAvailable;
    QList<QRect> screenGeometries;
};

struct PlacementPlan {
    QPoint position; // top-left of the window frame
    QSize size;
    bool maximized = false;
};

// Where and how big the window opens. A stored size is used when positive and not larger
// than the primary screen; a stored position only when both keys exist and the window
// placed there would still be reachable on some screen, else the window is centred.
PlacementPlan planPlacement(const StoredPlacement &stored, QSize initialSize, const ScreenLayout &screens);

// True when a window of this size at this position overlaps some screen enough to be grabbed
// and moved. Any coordinates are safe, also those at the ends of the int range.
bool isReachable(QPoint topLeft, QSize size, const QList<QRect> &screens);

enum class WindowMode { Normal, Maximized, Minimized };

// The keys a size change writes, in writing order: the full placement in the normal state,
// only the state when maximised, nothing when minimised.
QList<std::pair<SettingKey, QString>> placementWrites(WindowMode mode, const QRect &frame);

} // namespace quillmere
