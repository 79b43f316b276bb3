#pragma once

#include <QObject>

namespace quillmere {

class ProgramEnd;
struct WindowServices;

// The Help menu: the online help page, the update notifications switch, and the language,
// feedback and about windows. The windows run modally with Stay on Top suspended; what they ask
// of a person inside goes through the plain dialogs, since Stay on Top is already off then.
class HelpCommands final : public QObject
{
    Q_OBJECT

public:
    HelpCommands(const WindowServices &services, ProgramEnd &programEnd, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(HelpCommands)

    void openOnlineHelp();
    // The item's check mark has already flipped; the new state counts from the next run on.
    void switchUpdateNotifications(bool on);
    void openLanguageChooser();
    void openFeedbackSender();
    void openAboutWindow();

private:
    const WindowServices &m_services;
    ProgramEnd &m_programEnd;
};

} // namespace quillmere
