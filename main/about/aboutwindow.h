#pragma once

#include "common/identity.h"
#include "ui/buttonmenu.h"
#include "ui/framelessdrag.h"

#include <QDialog>
#include <QIcon>
#include <QTimer>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace quillmere {

class Dialogs;
class RainView;
class Shell;

// What the about window shows and where it finds the licence.
struct AboutContext {
    ProgramIdentity identity;
    QString programFolder; // the folder of the running program, where license.txt lies
    QIcon applicationIcon;
};

struct AboutWidgets {
    RainView *rain = nullptr;
    QFrame *infoPanel = nullptr;
    QLabel *logo = nullptr;
    QFrame *iconFrame = nullptr;
    QLabel *icon = nullptr;
    QLabel *product = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *infoButton = nullptr;
    QLabel *hostLink = nullptr;
    QFrame *catPanel = nullptr;
    QLabel *cat = nullptr;
    QMenu *infoMenu = nullptr;
    QAction *acknowledgements = nullptr;
    QAction *uninstall = nullptr;
    QAction *license = nullptr;
};

// The black about window: logo, icon, product and version, "OK", "Info" with its menu and the maker's
// host as a link over falling characters. Double-clicking the icon slides the panel out to the right
// and uncovers the cat; double-clicking the cat brings it back. The body drags the window.
// The caller shows it modally (with Stay on Top suspended) and frees it.
class AboutWindow final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 446;
    static constexpr int ClientHeight = 374;
    static constexpr int SlideMilliseconds = 5;
    static constexpr int SlideStep = 5;

    AboutWindow(AboutContext context, Dialogs &dialogs, Shell &shell, QWidget *parent = nullptr);
    ~AboutWindow() override;
    Q_DISABLE_COPY_MOVE(AboutWindow)

    const AboutWidgets &widgets() const { return m_widgets; }
    bool isSliding() const { return m_slideTimer.isActive(); }

public Q_SLOTS:
    void showInfoMenu();
    void openHomePage();
    void openAcknowledgements();
    void openUninstallPage();
    void openLicense();
    // The icon's double-click: the panel starts sliding out and the cat appears behind it.
    void uncoverCat();
    // The cat's double-click: the panel is back at once, centred.
    void coverCat();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void buildInfoPanel();
    void buildCatPanel();
    void translateCaptions();
    void renderPictures();
    void slideStep();
    QList<QWidget *> dragSources();

    AboutContext m_context;
    Dialogs &m_dialogs;
    Shell &m_shell;
    AboutWidgets m_widgets;
    ButtonMenus m_buttonMenus;
    FramelessDrag m_drag{*this};
    QTimer m_slideTimer;
    bool m_screenWatched = false;
};

} // namespace quillmere
