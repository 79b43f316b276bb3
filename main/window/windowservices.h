#pragma once

#include "common/identity.h"
#include "ui/desktopshell.h"

#include <QString>

class QWidget;

namespace quillmere {

class Dialogs;
class SettingsFile;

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

// Ending the program from a command (Exit, the restart after a reset or a language change). A
// program ended so skips the close-time steps: open workers are left running.
class ProgramEnd final
{
public:
    explicit ProgramEnd(Shell &shell)
        : m_shell(shell)
    {
    }
    Q_DISABLE_COPY_MOVE(ProgramEnd)

    // For a window that ends the program itself (the language chooser's restart).
    void markEnding() { m_ending = true; }
    void end()
    {
        m_ending = true;
        m_shell.endApplication();
    }
    bool isEnding() const { return m_ending; }

private:
    Shell &m_shell;
    bool m_ending = false;
};

} // namespace quillmere
