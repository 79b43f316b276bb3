#include "main/core/placement.h"

#include <algorithm>

namespace quillmere {

namespace {

// A window counts as reachable when this much of it (or all of it, when smaller) lies on one
// screen: enough of the title bar to take hold of.
constexpr int ReachableWidth = 50;
constexpr int ReachableHeight = 30;

QPoint centred(QSize size, const QRect &area)
{
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

int storedLength(int stored, int initial, int screenLength)
{
    return stored > 0 && stored <= screenLength ? stored : initial;
}

// The length of [from1, from1 + length1) that lies within [from2, from2 + length2), in 64 bits:
// QRect's own arithmetic wraps round for windows placed near the ends of the coordinate range.
qint64 overlapLength(qint64 from1, qint64 length1, qint64 from2, qint64 length2)
{
    return std::max<qint64>(0, std::min(from1 + length1, from2 + length2) - std::max(from1, from2));
}

} // namespace

bool isReachable(QPoint topLeft, QSize size, const QList<QRect> &screens)
{
    const int needWidth = std::min(ReachableWidth, size.width());
    const int needHeight = std::min(ReachableHeight, size.height());
    return std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) {
        const qint64 width = overlapLength(topLeft.x(), size.width(), screen.x(), screen.width());
        const qint64 height = overlapLength(topLeft.y(), size.height(), screen.y(), screen.height());
        return width > 0 && height > 0 && width >= needWidth && height >= needHeight;
    });
}

PlacementPlan planPlacement(const StoredPlacement &stored, QSize initialSize, const ScreenLayout &screens)
{
    PlacementPlan plan;
    plan.size = QSize(storedLength(stored.width, initialSize.width(), screens.primaryGeometry.width()),
                      storedLength(stored.height, initialSize.height(), screens.primaryGeometry.height()));
    plan.position = centred(plan.size, screens.primaryAvailable);
    if (stored.left && stored.top) {
        const QPoint wanted(*stored.left, *stored.top);
        if (isReachable(wanted, plan.size, screens.screenGeometries))
            plan.position = wanted;
    }
    plan.maximized = stored.windowState == QLatin1String("Maximized");
    return plan;
}

QList<std::pair<SettingKey, QString>> placementWrites(WindowMode mode, const QRect &frame)
{
    switch (mode) {
    case WindowMode::Normal:
        return {{SettingKey::Left, QString::number(frame.x())},
                {SettingKey::Top, QString::number(frame.y())},
                {SettingKey::Height, QString::number(frame.height())},
                {SettingKey::Width, QString::number(frame.width())},
                {SettingKey::WindowState, QStringLiteral("Normal")}};
    case WindowMode::Maximized:
        return {{SettingKey::WindowState, QStringLiteral("Maximized")}};
    case WindowMode::Minimized:
        break;
    }
    return {};
}

} // namespace quillmere
