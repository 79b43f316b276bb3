/*
 * Shows a small frameless notice that unfolds, counts down and folds itself away. The constructor
 * builds the controls, sets the full geometry and starts two timers, one to unfold the window and
 * one to step the countdown. Unfolding and folding share one geometry animation, with a callback
 * for what follows its end. One event filter receives the mouse events: it handles the link itself
 * and passes those of the other watched parts to the drag helper. The close button, the link and
 * the end of folding all merely hide the window.
 */
#include "main/online/updatepopup.h"

#include "common/makerweb.h"
#include "common/translation.h"
#include "main/online/onlinepictures.h"
#include "main/online/updaterules.h"
#include "ui/desktopshell.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr int PopupWidth = 320;
constexpr int PopupHeight = 68;
constexpr int EdgeGap = 5;

QFont pixelFont(const QFont &base, int pixels, bool bold = false, bool underline = false)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// The program's own picture: the application's icon, else the main window's resource picture.
QIcon applicationIcon()
{
    if (!QApplication::windowIcon().isNull())
        return QApplication::windowIcon();
    const QString ownPicture = QStringLiteral(":/icons/quillmere.png");
    if (QFile::exists(ownPicture))
        return QIcon(ownPicture);
    // Last resort when neither picture exists; a theme without this icon leaves the label blank.
    return QIcon::fromTheme(QStringLiteral("system-software-update"));
}

} // namespace

UpdatePopup::UpdatePopup(const QString &productName, const QString &newVersion, const QString &downloadUrl,
                         Shell &shell, UpdatePopupTimings timings)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_shell(shell)
    , m_downloadUrl(downloadUrl)
    , m_timings(timings)
    , m_countdown(timings.closeTicks)
    , m_animation(this, "geometry")
{
    setObjectName(QStringLiteral("UpdatePopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false); // the main window's close still ends the program
    setFocusPolicy(Qt::NoFocus);
    setFont(pixelFont(font(), 11));
    buildControls(productName, newVersion);
    setMinimumSize(1, 1); // the unfolding starts from a sliver
    // unfold() reads this geometry as the full size, so it has to be in place before the single
    // shot below fires.
    setGeometry(homeGeometry());

    m_animation.setDuration(m_timings.animationMs);
    m_closeTimer.setInterval(m_timings.closeTickMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &UpdatePopup::countDown);
    // The countdown runs from creation, not from the end of unfolding: with the default timings,
    // 11 steps of 1000 ms start the folding about 11 seconds from here.
    m_closeTimer.start();
    // The delay gives the creator of the popup time to connect to unfolded() first.
    QTimer::singleShot(1, this, &UpdatePopup::unfold);
}

UpdatePopup::~UpdatePopup() = default;

void UpdatePopup::buildControls(const QString &productName, const QString &newVersion)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("popupFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    outer->addWidget(frame);

    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(3, 3, 0, 3);
    row->setSpacing(0);
    auto *icon = new QLabel(frame);
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setFixedSize(60, 60);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(applicationIcon().pixmap(48, 48));
    row->addWidget(icon);

    auto *middle = new QWidget(frame);
    middle->setObjectName(QStringLiteral("textPanel"));
    middle->setAttribute(Qt::WA_NoMousePropagation); // only the listed parts drag the popup
    auto *column = new QVBoxLayout(middle);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(0);
    auto *title = new QLabel(translateText("UPDATE AVAILABLE"), middle);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(pixelFont(font(), 13, true));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(title);
    m_link =
        new QLabel(translateText("Click to download") + QLatin1Char(' ') + productName + QLatin1Char(' ') + newVersion,
                   middle);
    m_link->setObjectName(QStringLiteral("downloadLink"));
    // The version comes from the endpoint's reply; as plain text, characters such as "<" in it are
    // shown and not read as markup.
    m_link->setTextFormat(Qt::PlainText);
    m_link->setFont(pixelFont(font(), 13, false, true));
    m_link->setAlignment(Qt::AlignCenter);
    m_link->setWordWrap(true);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setAttribute(Qt::WA_Hover);
    column->addWidget(m_link, 1);
    row->addWidget(middle, 1);

    auto *strip = new QWidget(frame);
    strip->setObjectName(QStringLiteral("closeStrip"));
    strip->setFixedWidth(22);
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(0, 0, 0, 0);
    m_close = new QToolButton(strip);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFixedSize(22, 22);
    m_close->setIcon(closeIcon());
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAccessibleName(translateText("Close")); // it shows only a cross
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    stripColumn->addWidget(m_close);
    stripColumn->addStretch(1);
    row->addWidget(strip);

    // These parts serve as drag handles. The close button is left out, so its clicks reach it
    // directly, and the link is watched separately because eventFilter() gives it a branch of its
    // own.
    for (QWidget *part : {static_cast<QWidget *>(this), static_cast<QWidget *>(frame), static_cast<QWidget *>(icon),
                          static_cast<QWidget *>(title), strip})
        part->installEventFilter(this);
    m_link->installEventFilter(this);
    setLinkHovered(false);
}

QRect UpdatePopup::homeGeometry() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The available area leaves out panels and task bars; the fixed rectangle stands in when there
    // is no screen.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // With an area of 1920 by 1040 at the origin, x is 1920 - 320 - 5 = 1595 and y is 5.
    return {area.x() + area.width() - PopupWidth - EdgeGap, area.y() + EdgeGap, PopupWidth, PopupHeight};
}

QRect UpdatePopup::centreSliver(const QRect &full) const
{
    // A full rectangle from x = 1595, 320 wide, has its centre at 1754; the sliver stands there,
    // one pixel wide and at full height.
    return {full.center().x(), full.y(), 1, full.height()};
}

void UpdatePopup::animateGeometry(const QRect &from, const QRect &to, const std::function<void()> &done)
{
    m_animation.stop();
    // Each run adds a connection of its own. Without this line, folding would also run the
    // callback left by unfolding, which restores the full size and emits unfolded() again.
    disconnect(&m_animation, &QPropertyAnimation::finished, this, nullptr);
    m_animation.setStartValue(from);
    m_animation.setEndValue(to);
    connect(&m_animation, &QPropertyAnimation::finished, this, done);
    m_animation.start();
}

void UpdatePopup::unfold()
{
    // The window that had the focus keeps it: where the desktop activates the popup anyway,
    // the activation is handed straight back.
    m_focusOwner = QApplication::activeWindow();
    const QRect full = geometry();
    // Narrowed before show(), so the window does not flash up at full size ahead of the animation.
    setGeometry(centreSliver(full));
    show();
    animateGeometry(centreSliver(full), full, [this, full] {
        setGeometry(full);
        Q_EMIT unfolded();
    });
}

void UpdatePopup::fold()
{
    // The link or the close button may have hidden the popup already; the countdown goes on
    // regardless and still ends here.
    if (!isVisible())
        return;
    // Read afresh because the popup may have been dragged: it folds where it stands, not at its
    // home position.
    const QRect full = geometry();
    animateGeometry(full, centreSliver(full), [this] { hide(); });
}

void UpdatePopup::countDown()
{
    // This slot is public and can be called after the end; the guard keeps the popup from folding
    // twice. From 11, the eleventh call reaches 0 and folds.
    if (m_countdown <= 0)
        return;
    --m_countdown;
    if (m_countdown > 0)
        return;
    m_closeTimer.stop();
    fold();
}

QUrl UpdatePopup::linkAddress() const
{
    // Parsed as strictly as in isWebAddress(), so the address opened is read by the same rules
    // that accepted it.
    if (isWebAddress(m_downloadUrl))
        return QUrl(m_downloadUrl, QUrl::StrictMode);
    return makerAddress(QStringLiteral("https"), QStringLiteral("/"));
}

void UpdatePopup::openLink()
{
    m_shell.openWebPage(linkAddress()); // a browser that fails to open is no concern of the popup
    hide();
}

void UpdatePopup::setLinkHovered(bool hovered)
{
    QPalette palette = m_link->palette();
    // The local variable hides the palette() function, hence "this->". The colour is taken from
    // the popup's palette, so leaving the link restores the normal text colour.
    palette.setColor(QPalette::WindowText, this->palette().color(hovered ? QPalette::Highlight : QPalette::WindowText));
    m_link->setPalette(palette);
}

bool UpdatePopup::event(QEvent *event)
{
    // m_focusOwner is null when no window of the program was active at unfolding or when that
    // window is gone; the activation is then left as it is.
    if (event->type() == QEvent::WindowActivate && m_focusOwner && m_focusOwner != this)
        m_focusOwner->activateWindow();
    return QWidget::event(event);
}

bool UpdatePopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_link) {
        switch (event->type()) {
        case QEvent::Enter:
            setLinkHovered(true);
            break;
        case QEvent::Leave:
            setLinkHovered(false);
            break;
        case QEvent::MouseButtonPress:
            // The press is swallowed, so the link acts on release alone and the press never starts
            // a drag.
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Letting go outside the label cancels the click, as with an ordinary button.
            if (mouse->button() == Qt::LeftButton && m_link->rect().contains(mouse->position().toPoint()))
                openLink();
            return true;
        }
        default:
            break;
        }
        return false;
    }
    // The drag helper's answer decides whether the watched part still receives the event.
    return m_drag.handle(event);
}

} // namespace quillmere
