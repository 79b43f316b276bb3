#pragma once

#include "ui/popupguard.h"

#include <QObject>

class QMenu;
class QWidget;

namespace quillmere {

// Menus dropped down under the button that opens them, with the re-click guard: the click that
// closes a dropped menu by landing on its own button does not open it again at once.
class ButtonMenus final : public QObject
{
    Q_OBJECT

public:
    explicit ButtonMenus(PopupReclickGuard::TickSource ticks = systemTickCount, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ButtonMenus)

    // Drops the menu under the button and returns when it has closed (a chosen item has run by
    // then), unless this click is the one that just closed it.
    void show(QWidget &button, QMenu &menu);

private:
    PopupReclickGuard m_guard;
};

} // namespace quillmere
