/*
 * Shows the product's details over moving rain, with a picture hidden behind the information
 * panel. The widgets have fixed places and are built first; captions and pictures are filled in
 * afterwards. A double-click on the icon starts a timer that slides the panel out to the right,
 * and a double-click on the uncovered picture puts it back. Mouse events of the watched widgets
 * pass through eventFilter(), which tells double-clicks, the link and window dragging apart.
 * Pages, the licence and messages go out through the shell and dialogs, held by reference, so both
 * must outlive the window.
 */
#include "main/about/aboutwindow.h"

#include "common/makerweb.h"
#include "common/translation.h"
#include "main/about/aboutpictures.h"
#include "main/about/rainview.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace quillmere {

namespace {

// Logical sizes of the pictures: the logo across the panel, the cat inside its own panel.
constexpr QSize LogoSize(344, 105);
// The label for it is 220 high, so the centred picture of 214 leaves 3 pixels above and below.
constexpr QSize CatPictureSize(320, 214);
constexpr QSize ArrowSize(16, 16);

// Sized in pixels rather than points, so the text keeps to the fixed geometry whatever size the
// desktop font has.
QFont pixelFont(int pixels)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    return font;
}

// Without autoFillBackground a child widget would let what lies beneath show through, and the
// information panel has to cover the picture behind it.
void paintBlack(QWidget *widget, const QColor &text = Qt::white)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The label stays empty until renderPictures() gives it a pixmap.
QLabel *pictureLabel(QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

AboutWindow::AboutWindow(AboutContext context, Dialogs &dialogs, Shell &shell, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(std::move(context))
    , m_dialogs(dialogs)
    , m_shell(shell)
{
    // Must come first: the calls after it use the widget pointers it fills.
    buildWindow();
    m_widgets.rain->start();
    translateCaptions();
    renderPictures();
    // The cat's panel waits centred behind the information panel.
    QFrame *cat = m_widgets.catPanel;
    cat->move((width() - cat->width()) / 2, (height() - cat->height()) / 2);

    // A coarse timer may shift its ticks to save wake-ups, which would make the slide uneven.
    m_slideTimer.setTimerType(Qt::PreciseTimer);
    m_slideTimer.setInterval(SlideMilliseconds);
    connect(&m_slideTimer, &QTimer::timeout, this, &AboutWindow::slideStep);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::buildWindow()
{
    setObjectName(QStringLiteral("AboutWindow"));
    // The children are placed by absolute coordinates and no layout would follow a resize.
    setFixedSize(ClientWidth, ClientHeight);
    setFont(pixelFont(11));
    paintBlack(this);
    // The rain lies lowest; the cat's panel above it and the information panel in front of both.
    m_widgets.rain = new RainView(this);
    m_widgets.rain->setGeometry(0, 0, ClientWidth, ClientHeight);
    // A sibling created later is stacked above the earlier ones, so the order of these calls
    // decides what covers what.
    buildCatPanel();
    buildInfoPanel();
    // Without a screen the window is left where the system puts it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    for (QWidget *source : dragSources())
        source->installEventFilter(this);
    // These two are watched although they drag nothing: a label or frame passes an unhandled press
    // on to the panel beneath, which would start a drag.
    m_widgets.hostLink->installEventFilter(this);
    m_widgets.iconFrame->installEventFilter(this);
}

void AboutWindow::buildInfoPanel()
{
    auto *panel = new QFrame(this);
    m_widgets.infoPanel = panel;
    panel->setGeometry(48, 42, 350, 291);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    paintBlack(panel);
    // The box line is drawn in the WindowText colour, so this greys the border. Children inherit
    // it unless they set their own palette.
    QPalette frame = panel->palette();
    frame.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    panel->setPalette(frame);

    m_widgets.logo = pictureLabel(panel, QRect(QPoint(3, 1), LogoSize));
    m_widgets.iconFrame = new QFrame(panel);
    // One pixel larger on each side than the icon of 32 by 32 at (10, 123), so its line runs just
    // around the icon.
    m_widgets.iconFrame->setGeometry(9, 122, 34, 34);
    m_widgets.iconFrame->setFrameShape(QFrame::Box);
    m_widgets.icon = pictureLabel(panel, QRect(10, 123, 32, 32));

    m_widgets.product = new QLabel(panel);
    m_widgets.product->setGeometry(49, 122, 290, 40);
    m_widgets.product->setWordWrap(true);
    m_widgets.product->setFont(pixelFont(16));
    m_widgets.product->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Brings back white text, which would otherwise be the grey inherited from the panel.
    paintBlack(m_widgets.product);

    m_widgets.okButton = new QPushButton(panel);
    m_widgets.okButton->setGeometry(49, 224, 122, 33);
    m_widgets.infoButton = new QPushButton(panel);
    m_widgets.infoButton->setGeometry(177, 224, 122, 33);
    // Right to left puts the drop-down mark after the caption.
    m_widgets.infoButton->setLayoutDirection(Qt::RightToLeft);
    m_widgets.infoButton->setIconSize(ArrowSize);
    for (QPushButton *button : {m_widgets.okButton, m_widgets.infoButton}) {
        button->setFont(pixelFont(16));
        // Buttons in a dialog are auto-default at first: a focused Info button would then take the
        // Enter key from OK.
        button->setAutoDefault(false);
    }
    m_widgets.okButton->setDefault(true);
    m_widgets.okButton->setFocus();
    connect(m_widgets.okButton, &QPushButton::clicked, this, &AboutWindow::accept);
    connect(m_widgets.infoButton, &QPushButton::clicked, this, &AboutWindow::showInfoMenu);

    m_widgets.infoMenu = new QMenu(this);
    // The actions start without text; translateCaptions() names them.
    m_widgets.acknowledgements = m_widgets.infoMenu->addAction(QString(), this, &AboutWindow::openAcknowledgements);
    m_widgets.uninstall = m_widgets.infoMenu->addAction(QString(), this, &AboutWindow::openUninstallPage);
    m_widgets.license = m_widgets.infoMenu->addAction(QString(), this, &AboutWindow::openLicense);

    auto *link = new QLabel(panel);
    m_widgets.hostLink = link;
    QFont linkFont = pixelFont(11);
    linkFont.setUnderline(true);
    link->setFont(linkFont);
    // Counted up from the panel's bottom edge: 291 less the 1 pixel line, a gap of 3 and the
    // height of 16 puts the top at 271. The width of 342 leaves 4 pixels on each side.
    link->setGeometry(4, 291 - 1 - 3 - 16, 342, 16);
    link->setAlignment(Qt::AlignCenter);
    paintBlack(link, QColor(0x00, 0xff, 0x00));
    link->setCursor(Qt::PointingHandCursor);
    link->setText(makerWebHost());
    link->setToolTip(makerAddress(QStringLiteral("https"), QStringLiteral("/")).toString());
}

void AboutWindow::buildCatPanel()
{
    auto *panel = new QFrame(this);
    m_widgets.catPanel = panel;
    panel->resize(324, 220);
    paintBlack(panel);
    // Stays hidden until uncoverCat(), so it cannot show beside the information panel.
    panel->hide();
    m_widgets.cat = pictureLabel(panel, QRect(2, 0, 320, 220));
}

void AboutWindow::translateCaptions()
{
    // The translated text carries "%s", which QString::arg() would not fill, so it is replaced by
    // hand.
    setWindowTitle(translateText("About %s").replace(QStringLiteral("%s"), m_context.identity.productName));
    m_widgets.product->setText(m_context.identity.productName + QLatin1Char(' ') + m_context.identity.appVersion);
    // A screen reader names the pictures by what they show: the product's logo and icon, and the
    // hidden picture by the window it belongs to.
    m_widgets.logo->setAccessibleName(m_context.identity.productName);
    m_widgets.icon->setAccessibleName(m_context.identity.productName);
    m_widgets.cat->setAccessibleName(windowTitle());
    m_widgets.okButton->setText(translateText("OK"));
    m_widgets.infoButton->setText(translateText("Info"));
    m_widgets.acknowledgements->setText(translateText("Acknowledgements..."));
    m_widgets.uninstall->setText(translateText("How to uninstall..."));
    m_widgets.license->setText(translateText("License..."));
}

void AboutWindow::renderPictures()
{
    // The labels keep their logical sizes; only the number of pixels rendered for them follows the
    // ratio.
    const qreal ratio = devicePixelRatioF();
    m_widgets.logo->setPixmap(renderAboutPicture(QStringLiteral("logo.svg"), LogoSize, ratio));
    m_widgets.cat->setPixmap(renderAboutPicture(QStringLiteral("cat.svg"), CatPictureSize, ratio));
    m_widgets.infoButton->setIcon(QIcon(renderAboutPicture(QStringLiteral("arrow.svg"), ArrowSize, ratio)));
    m_widgets.icon->setPixmap(m_context.applicationIcon.pixmap(QSize(32, 32), ratio));
}

// The native window exists only from the first showing on, so the screen signal cannot be
// connected in the constructor. The flag keeps later showings from connecting it again.
void AboutWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A move to a screen of another ratio renders the pictures afresh; the rain follows by itself.
    if (!m_screenWatched && windowHandle()) {
        m_screenWatched = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { renderPictures(); });
    }
    // The constructor rendered before the window had its screen, so the ratio may be another one
    // now.
    renderPictures();
}

void AboutWindow::showInfoMenu()
{
    m_buttonMenus.show(*m_widgets.infoButton, *m_widgets.infoMenu);
}

void AboutWindow::openHomePage()
{
    m_shell.openWebPage(makerAddress(QStringLiteral("https"), QStringLiteral("/")));
}

void AboutWindow::openAcknowledgements()
{
    m_shell.openWebPage(makerAddress(QStringLiteral("https"), QStringLiteral("/blog/credits-and-acknowledgements/")));
}

void AboutWindow::openUninstallPage()
{
    m_shell.openWebPage(
        makerAddress(QStringLiteral("http"), QStringLiteral("/blog/how-to-uninstall-kestrin-software/")));
}

// The licence opens only as a readable plain file beside the program, in the desktop's viewer; it is
// never run.
void AboutWindow::openLicense()
{
    const QString path = QDir(m_context.programFolder).absoluteFilePath(QStringLiteral("license.txt"));
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        // Opening was only a test that the file can be read; the viewer gets the path and opens it
        // itself.
        file.close();
        m_shell.openFileWithDefaultViewer(path);
        return;
    }
    m_dialogs.showMessage(this, {translateText("File not found!"),
                                 MessageKind::Error,
                                 {DialogButton::OK},
                                 translateText("License"),
                                 {translateText("OK")}});
}

// Ignored while the panel is already sliding. The picture is shown first, still covered, and
// appears as the panel moves away.
void AboutWindow::uncoverCat()
{
    if (m_slideTimer.isActive())
        return;
    m_widgets.catPanel->show();
    m_slideTimer.start();
}

void AboutWindow::coverCat()
{
    // Part of the picture can be double-clicked during the slide; putting the panel back then
    // would leave the timer pushing it out again.
    if (m_slideTimer.isActive())
        return;
    m_widgets.catPanel->hide();
    QFrame *panel = m_widgets.infoPanel;
    // The slide changes only x, so y still holds the panel's own height in the window.
    panel->move((width() - panel->width()) / 2, panel->y());
}

void AboutWindow::slideStep()
{
    QFrame *panel = m_widgets.infoPanel;
    panel->move(panel->x() + SlideStep, panel->y());
    // Only when its left edge has passed the window's right edge is the panel wholly out of sight.
    // It is not hidden, so coverCat() just has to move it back.
    if (panel->x() > width())
        m_slideTimer.stop();
}

// The window's body: what a press of the left or middle button drags the window by.
QList<QWidget *> AboutWindow::dragSources()
{
    // The buttons are left out, so their presses reach them as clicks.
    const AboutWidgets &w = m_widgets;
    return {this, w.rain, w.infoPanel, w.icon, w.logo, w.product, w.cat};
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool dragType =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    // Everything but these four mouse events leaves here, which is what makes the cast to
    // QMouseEvent below valid.
    if (!dragType && type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Handled before the drag, and only for the left button. The first press of the double-click
    // has already gone to the drag handler by then.
    if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        if (watched == m_widgets.icon) {
            uncoverCat();
            return true;
        }
        if (watched == m_widgets.cat) {
            coverCat();
            return true;
        }
    }
    // The link and the icon's frame take no part in a drag: their presses stay with them.
    if (watched == m_widgets.hostLink || watched == m_widgets.iconFrame) {
        // The link keeps receiving the mouse until the button is let go, even outside its area.
        // Checking the position lets the user cancel by moving away before the release.
        if (watched == m_widgets.hostLink && type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
            m_widgets.hostLink->rect().contains(mouse->position().toPoint()))
            openHomePage();
        // Swallows double-clicks on these two as well, so nothing travels on to the panel.
        return true;
    }
    // A double-click that did neither of the above is no drag type and goes to the base class.
    if (dragType && watched->isWidgetType() && dragSources().contains(static_cast<QWidget *>(watched)))
        return m_drag.handle(event);
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmere
