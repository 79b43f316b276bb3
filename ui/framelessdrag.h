#pragma once

#include <QPoint>

class QEvent;
class QWidget;

namespace quillmere {

// Moving a window without a title bar by its body: a press of the left or middle button starts
// the drag, each move puts the window where the cursor's way since the press takes it, and the
// release ends it. The window's event filter hands the mouse events of its body here.
class FramelessDrag final
{
public:
    explicit FramelessDrag(QWidget &window);
    Q_DISABLE_COPY_MOVE(FramelessDrag)

    // True when the event was the drag's (a starting press or a move during the drag), which the
    // filter then swallows; a release ends the drag and is passed on.
    bool handle(QEvent *event);

private:
    QWidget &m_window;
    bool m_dragging = false;
    QPoint m_cursorFrom; // the cursor's screen position when the drag began
    QPoint m_windowFrom; // the window's position then
};

} // namespace quillmere
