#pragma once

#include "common/settingsfile.h"
#include "main/window/mainwindowparts.h"
#include "main/window/stayontop.h"

#include <QObject>

class QRadioButton;

namespace quillmere {

// The Settings menu, Exit, Online Help and the option controls on the window. Every option is
// written to settings.ini the moment it changes.
class OptionCommands final : public QObject
{
    Q_OBJECT

public:
    OptionCommands(const MainWindowParts &parts, StayOnTop &stayOnTop, QObject *parent);
    Q_DISABLE_COPY_MOVE(OptionCommands)

    // The start-up steps: the layout's initial state, then (only while Remember Settings is
    // on) the remembered options, the target folder and the list of merge.txt.
    void applyInitialLayout();
    void restoreRememberedOptions(const QString &desktopFolder);
    void fitMethodButtons();

private:
    void writeFlag(SettingKey key, bool on) const;
    void onSmallButtonsTriggered(bool small);
    void onResetToDefaultsTriggered();
    bool removeSettingsAndJobFile();
    void restartAfterReset();
    void onExitTriggered();
    void onOnlineHelpTriggered();
    void onBrowseClicked();
    void onOpenTargetClicked();
    void setExistingFilesEnabled(bool enabled);
    void setListButtonsSmall(bool small);
    void fitRadioButtonToText(QRadioButton *button) const;
    // A length of the layout, given at 96 DPI, on this screen.
    int scaled(int length) const;

    MainWindowParts m_parts;
    StayOnTop &m_stayOnTop;
};

} // namespace quillmere
