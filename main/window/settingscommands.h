#pragma once

#include "common/settingsfile.h"

#include <QObject>

namespace quillmere {

class ProgramEnd;
class WindowPlacement;
struct WindowServices;

// The Settings menu's own commands: every option is written to settings.ini the moment it
// changes, and "Reset to Defaults" removes settings.ini and merge.txt and restarts the program.
class SettingsCommands final : public QObject
{
    Q_OBJECT

public:
    SettingsCommands(const WindowServices &services, WindowPlacement &placement, ProgramEnd &programEnd,
                     QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SettingsCommands)

    // An unwritable settings file only costs the remembered value; the option works meanwhile.
    void writeFlag(SettingKey key, bool on) const;
    void resetToDefaults();

private:
    bool removeSettingsAndJobFile();
    void restart();

    const WindowServices &m_services;
    WindowPlacement &m_placement;
    ProgramEnd &m_programEnd;
};

} // namespace quillmere
