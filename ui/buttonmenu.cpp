#include "ui/buttonmenu.h"

#include <QMenu>
#include <QWidget>

namespace quillmere {

ButtonMenus::ButtonMenus(PopupReclickGuard::TickSource ticks, QObject *parent)
    : QObject(parent)
    , m_guard(ticks ? std::move(ticks) : PopupReclickGuard::TickSource(systemTickCount))
{
}

void ButtonMenus::show(QWidget &button, QMenu &menu)
{
    if (!m_guard.shouldShow(&button, &menu))
        return;
    // Qt runs a chosen item's handler inside exec(), after the menu has hidden; a dialog opened
    // from the menu would otherwise count as part of the menu's time on screen, and a click on
    // the button right after the dialog closed would be swallowed.
    const QMetaObject::Connection hidden =
        connect(&menu, &QMenu::aboutToHide, this, [this, &button, &menu] { m_guard.menuClosed(&button, &menu); });
    menu.exec(button.mapToGlobal(QPoint(0, button.height())));
    disconnect(hidden);
}

} // namespace quillmere
