#pragma once

#include "ui/dialogs.h"

class QAction;
class QWidget;

namespace quillmere {

class SettingsFile;

// The window's Stay on Top option: the Settings menu item's check mark is its state.
class StayOnTop final
{
public:
    StayOnTop(QWidget &window, QAction &menuItem, SettingsFile &settings);
    Q_DISABLE_COPY_MOVE(StayOnTop)

    bool isOn() const;
    // Stores the choice, sets the check mark and moves the window into (or out of) the
    // topmost band without moving or resizing it.
    void set(bool on);
    // Only the window's band, for the start-up restore, which writes nothing.
    void applyToWindow(bool on);

private:
    QWidget &m_window;
    QAction &m_menuItem;
    SettingsFile &m_settings;
};

// Every dialog passed on to another Dialogs with Stay on Top switched off while it is open
// and on again afterwards, when it was on: a topmost window would cover the dialog.
class StayOnTopDialogs final : public Dialogs
{
public:
    StayOnTopDialogs(Dialogs &dialogs, StayOnTop &stayOnTop);
    Q_DISABLE_COPY_MOVE(StayOnTopDialogs)

    DialogButton showMessage(QWidget *parent, const MessageRequest &request) override;
    QStringList pickFolders(QWidget *parent, const FolderPickRequest &request) override;
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override;
    int runModal(QDialog &dialog) override;

private:
    template <typename Show>
    auto suspended(Show show);

    Dialogs &m_dialogs;
    StayOnTop &m_stayOnTop;
};

} // namespace quillmere
