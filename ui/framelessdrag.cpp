/*
 * Turns mouse events into window moves: a press stores where cursor and window started, and each
 * move is worked out afresh from these two points, so skipped moves do not add up to an error.
 */
#include "ui/framelessdrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace quillmere {

FramelessDrag::FramelessDrag(QWidget &window)
    : m_window(window)
{
}

bool FramelessDrag::handle(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::MiddleButton)
            return false;
        m_dragging = true;
        m_cursorFrom = mouse->globalPosition().toPoint();
        m_windowFrom = m_window.pos();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        // Window at (100, 50), press at (300, 200): a cursor at (310, 195) puts the window at
        // (110, 45). Screen positions are needed, as local ones shift with the window.
        m_window.move(m_windowFrom + static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_cursorFrom);
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}

} // namespace quillmere
