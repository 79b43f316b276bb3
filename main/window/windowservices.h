#pragma once

#include "common/identity.h"

#include <QString>

class QWidget;

namespace quillmere {

class Dialogs;
class SettingsFile;
class Shell;

// What every command of the main window works with, and what the windows opened from it
// (language chooser, about, feedback, update check) are handed.
struct WindowServices {
    QWidget &window; // the parent of every dialog
    ProgramIdentity identity;
    QString programFolder; // where the program and merge lie
    QString dataFolder;    // where settings.ini and merge.txt lie; ends in "/"
    SettingsFile &settings;
    Dialogs &dialogs;      // Stay on Top is suspended while one of these is open
    Dialogs &plainDialogs; // Stay on Top stays as it is: warnings, file dialogs, "Browse..."
    Shell &shell;

    // The translated "Warning" dialog with one "OK" button.
    void warn(const QString &message) const;
};

// A warning about one file or program: the translated sentence, a blank line, the file, and
// (the second form) a blank line and the system's reason.
QString problemMessage(const char *sentence, const QString &subject);
QString problemMessage(const char *sentence, const QString &subject, const QString &reason);

// What the commands of the window remember between them.
struct WindowState {
    QString lastFolder;             // where the next folder picker starts
    bool noWarning = false;         // set by an operation file that asks for no warnings; nothing clears it
    bool ending = false;            // Exit and the restart end without the close-time steps
    bool placementTracking = false; // size changes are written to settings.ini
};

} // namespace quillmere
