/*
 * Works out where the window opens from the stored placement and the screens, and lists the
 * settings to store when the window changes. planPlacement picks a screen, fits the size to it and
 * last moves the position into its available area, since each step needs the result of the one
 * before. Plain values go in and come out: no window is touched here.
 */
#include "main/core/placement.h"

#include <algorithm>

namespace quillmere {

namespace {

// A length equal to the screen's is still accepted; zero, negative or longer ones fall back to the
// initial length.
int storedLength(int stored, int initial, int screenLength)
{
    return stored > 0 && stored <= screenLength ? stored : initial;
}

// The length of [from1, from1 + length1) that lies within [from2, from2 + length2), in 64 bits:
// QRect's own arithmetic wraps round for windows placed near the ends of the coordinate range.
qint64 overlapLength(qint64 from1, qint64 length1, qint64 from2, qint64 length2)
{
    // Ranges that only touch give 0: [0, 100) and [100, 300) yield 100 - 100. Without the lower
    // bound of 0, a window apart from the screen in both directions would get two negative lengths
    // and so a positive area.
    return std::max<qint64>(0, std::min(from1 + length1, from2 + length2) - std::max(from1, from2));
}

qint64 overlapArea(QPoint topLeft, QSize size, const QRect &screen)
{
    return overlapLength(topLeft.x(), size.width(), screen.x(), screen.width()) *
           overlapLength(topLeft.y(), size.height(), screen.y(), screen.height());
}

// The screen the window at this place covers most, or none when it covers none.
const ScreenArea *screenUnder(QPoint topLeft, QSize size, const QList<ScreenArea> &screens)
{
    const ScreenArea *best = nullptr;
    qint64 bestArea = 0;
    for (const ScreenArea &screen : screens) {
        const qint64 area = overlapArea(topLeft, size, screen.geometry);
        // The strict comparison leaves the result null when nothing overlaps and keeps the earlier
        // screen on a tie. The pointer refers into the caller's list, which must outlive it.
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    return best;
}

// Moves [from, from + length) into [areaFrom, areaFrom + areaLength), which is at least as long.
int clampInto(qint64 from, int length, int areaFrom, int areaLength)
{
    // For an area from 0 to 1920 and a length of 800, the last start is 1120: a start of 1500
    // becomes 1120, and -50 becomes 0.
    const qint64 last = qint64(areaFrom) + areaLength - length;
    // std::clamp needs an upper bound that is not below the lower one, hence the inner max.
    return int(std::clamp<qint64>(from, areaFrom, std::max<qint64>(areaFrom, last)));
}

} // namespace

PlacementPlan planPlacement(const StoredPlacement &stored, QSize initialSize, const ScreenLayout &layout)
{
    PlacementPlan plan;
    plan.maximized = stored.windowState == QLatin1String("Maximized");
    if (layout.screens.isEmpty()) {
        plan.size = initialSize;
        return plan;
    }

    const ScreenArea *screen = &layout.screens.first();
    // This size is provisional: finding the screen under the window needs a size, and the size
    // depends on the screen, so the primary screen serves as the first measure.
    QSize size(storedLength(stored.width, initialSize.width(), screen->geometry.width()),
               storedLength(stored.height, initialSize.height(), screen->geometry.height()));
    std::optional<QPoint> wanted;
    if (stored.left && stored.top) {
        const QPoint storedPosition(*stored.left, *stored.top);
        if (const ScreenArea *under = screenUnder(storedPosition, size, layout.screens)) {
            screen = under;
            // Measured again for the screen found: a stored width of 2500 is refused by a primary
            // screen 1920 wide but accepted on one 2560 wide.
            size = QSize(storedLength(stored.width, initialSize.width(), screen->geometry.width()),
                         storedLength(stored.height, initialSize.height(), screen->geometry.height()));
            wanted = storedPosition;
        }
    }

    const QRect &area = screen->available;
    // The lower bound of 1 by 1 comes last, so the size stays positive even if the available area
    // is empty.
    plan.size = size.boundedTo(area.size()).expandedTo(QSize(1, 1));
    const QPoint start = wanted.value_or(
        QPoint(area.x() + (area.width() - plan.size.width()) / 2, area.y() + (area.height() - plan.size.height()) / 2));
    plan.position = QPoint(clampInto(start.x(), plan.size.width(), area.x(), area.width()),
                           clampInto(start.y(), plan.size.height(), area.y(), area.height()));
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
        // The frame is left out so that the maximized size does not replace the last normal one.
        return {{SettingKey::WindowState, QStringLiteral("Maximized")}};
    case WindowMode::Minimized:
        break;
    }
    return {};
}

} // namespace quillmere
