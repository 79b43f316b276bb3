#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

namespace quillmere {

// Milliseconds of a monotonic clock, cut to 32 bits like the system tick counter; differences
// taken with unsigned 32-bit subtraction stay right across the wrap.
quint32 systemTickCount();

// The re-click guard of the buttons that drop a menu down. The click that closes a dropped menu
// by landing on its own button reaches that button again right after the menu closed; without
// the guard it would reopen the menu at once.
//
//   if (!guard.shouldShow(button, menu)) return;
//   menu->exec(button->mapToGlobal(QPoint(0, button->height())));
//   guard.menuClosed(button, menu);
class PopupReclickGuard final
{
public:
    using TickSource = std::function<quint32()>;
    static constexpr quint32 ReclickMilliseconds = 100;

    explicit PopupReclickGuard(TickSource ticks = systemTickCount);
    Q_DISABLE_COPY_MOVE(PopupReclickGuard)

    // False when the same button and menu closed less than 100 ms ago; the memory is then
    // cleared, so the next click shows the menu again.
    bool shouldShow(const QObject *button, const QObject *menu);
    void menuClosed(const QObject *button, const QObject *menu);

private:
    TickSource m_ticks;
    quint32 m_lastPopupTick = 0;
    const QObject *m_lastPopupButton = nullptr; // compared only, never dereferenced
    const QObject *m_lastPopupMenu = nullptr;
};

} // namespace quillmere
