/*
 * Remembers which button and menu closed last and when, and refuses a click on the same pair that
 * follows too soon.
 */
#include "ui/popupguard.h"

#include <QElapsedTimer>

#include <utility>

namespace quillmere {

quint32 systemTickCount()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return quint32(clock.elapsed());
}

PopupReclickGuard::PopupReclickGuard(TickSource ticks)
    : m_ticks(std::move(ticks))
{
}

bool PopupReclickGuard::shouldShow(const QObject *button, const QObject *menu)
{
    // The subtraction holds across the wrap: closed at 4294967290 and clicked at 20 gives 26, so
    // the click is refused. The null check keeps the initial tick of 0 from counting as a close.
    if (m_lastPopupButton && button == m_lastPopupButton && menu == m_lastPopupMenu &&
        quint32(m_ticks() - m_lastPopupTick) < ReclickMilliseconds) {
        m_lastPopupButton = nullptr;
        m_lastPopupMenu = nullptr;
        return false;
    }
    return true;
}

void PopupReclickGuard::menuClosed(const QObject *button, const QObject *menu)
{
    m_lastPopupTick = m_ticks();
    m_lastPopupButton = button;
    m_lastPopupMenu = menu;
}

} // namespace quillmere
