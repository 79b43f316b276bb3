/*
 * Carries out the Help menu: the help page goes to the desktop shell, the notification switch is
 * stored, and the other three commands each build a window on the stack and run it modally.
 * Nothing is kept between calls. The one effect on the rest of the program is the ending mark set
 * when the language chooser restarts it, which the main window consults as it closes.
 */
#include "main/window/helpcommands.h"

#include "common/datafolder.h"
#include "main/about/aboutwindow.h"
#include "main/core/onlinehelp.h"
#include "main/language/languagechooser.h"
#include "main/online/feedbackwindow.h"
#include "main/online/updatenotifier.h"
#include "main/window/windowservices.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QWidget>

namespace quillmere {

HelpCommands::HelpCommands(const WindowServices &services, ProgramEnd &programEnd, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_programEnd(programEnd)
{
}

void HelpCommands::openOnlineHelp()
{
    m_services.shell.openWebPage(onlineHelpAddress(helpBaseAddress(), m_services.identity.productName));
}

void HelpCommands::switchUpdateNotifications(bool on)
{
    storeUpdateNotifications(on);
}

void HelpCommands::openLanguageChooser()
{
    const WindowServices &s = m_services;
    LanguageChooser chooser(runningLanguageContext(s.dataFolder, s.programFolder), s.settings, s.plainDialogs, s.shell,
                            &s.window);
    // The restart ends the program as Exit does: open workers are left running.
    connect(&chooser, &LanguageChooser::endingApplication, this, [this] { m_programEnd.markEnding(); });
    // The connection above has to exist before this call, since the chooser lives only until the
    // modal run returns and this function ends.
    s.dialogs.runModal(chooser);
}

void HelpCommands::openFeedbackSender()
{
    FeedbackWindow window(m_services.identity, m_services.plainDialogs, m_services.shell, &m_services.window);
    m_services.dialogs.runModal(window);
}

void HelpCommands::openAboutWindow()
{
    const WindowServices &s = m_services;
    AboutWindow about({s.identity, s.programFolder, s.window.windowIcon()}, s.plainDialogs, s.shell, &s.window);
    s.dialogs.runModal(about);
}

} // namespace quillmere
