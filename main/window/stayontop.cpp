/*
 * Switches the window's topmost flag together with the menu check mark and the stored setting, and
 * wraps another Dialogs so that the option is off during each call. The dialog methods hand their
 * call to suspended(), whose local guard switches the option off in its constructor and on again
 * in its destructor, so it comes back even when the call throws. Both switches go through set(),
 * so the stored setting is written as off while a dialog is open and as on afterwards.
 */
#include "main/window/stayontop.h"

#include "common/settingsfile.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

namespace quillmere {

StayOnTop::StayOnTop(QWidget &window, QAction &menuItem, SettingsFile &settings)
    : m_window(window)
    , m_menuItem(menuItem)
    , m_settings(settings)
{
}

bool StayOnTop::isOn() const
{
    return m_menuItem.isChecked();
}

void StayOnTop::set(bool on)
{
    // An unwritable settings file only costs the remembered value; the option works meanwhile.
    m_settings.writeFlag(SettingKey::StayOnTop, on);
    m_menuItem.setChecked(on);
    applyToWindow(on);
    // Handles the events queued by the flag change before the caller goes on, for example to open
    // a dialog.
    QCoreApplication::processEvents();
}

void StayOnTop::applyToWindow(bool on)
{
    // An unchanged flag must not re-create the native window.
    if (m_window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window flag re-creates the native window hidden; show it again in place.
    const bool visible = m_window.isVisible();
    m_window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        m_window.show();
}

StayOnTopDialogs::StayOnTopDialogs(Dialogs &dialogs, StayOnTop &stayOnTop)
    : m_dialogs(dialogs)
    , m_stayOnTop(stayOnTop)
{
}

template <typename Show>
auto StayOnTopDialogs::suspended(Show show)
{
    struct Suspension {
        StayOnTop &stayOnTop;
        // Read before the constructor body switches anything, and after stayOnTop is bound, since
        // members initialise in declaration order. A nested dialog finds the option off and leaves
        // it off; the outermost guard restores it.
        const bool wasOn = stayOnTop.isOn();
        Suspension(StayOnTop &option)
            : stayOnTop(option)
        {
            if (wasOn)
                stayOnTop.set(false);
        }
        ~Suspension()
        {
            if (wasOn)
                stayOnTop.set(true);
        }
        Q_DISABLE_COPY_MOVE(Suspension)
    } suspension(m_stayOnTop);
    return show();
}

DialogButton StayOnTopDialogs::showMessage(QWidget *parent, const MessageRequest &request)
{
    return suspended([&] { return m_dialogs.showMessage(parent, request); });
}

QStringList StayOnTopDialogs::pickFolders(QWidget *parent, const FolderPickRequest &request)
{
    return suspended([&] { return m_dialogs.pickFolders(parent, request); });
}

QString StayOnTopDialogs::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    return suspended([&] { return m_dialogs.openFileName(parent, request); });
}

QString StayOnTopDialogs::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    return suspended([&] { return m_dialogs.saveFileName(parent, request); });
}

int StayOnTopDialogs::runModal(QDialog &dialog)
{
    return suspended([&] { return m_dialogs.runModal(dialog); });
}

} // namespace quillmere
