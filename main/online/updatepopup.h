#pragma once

#include "ui/framelessdrag.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace quillmere {

class Shell;

// The timings of the popup; tests shorten them.
struct UpdatePopupTimings {
    int closeTickMs = 1000; // the countdown's step
    int closeTicks = 11;    // steps until the popup folds away by itself
    int animationMs = 100;  // unfolding and folding
};

// The "UPDATE AVAILABLE" popup: a borderless tool window, always on top, that never takes the
// focus, 5 pixels from the top right corner of the primary screen. It unfolds from its centre
// right after creation, folds away on the last countdown step, can be dragged, and its link opens
// the download address (http or https only; anything else, or none, opens the maker's home page).
// Closing only hides it; it is made once per run.
class UpdatePopup final : public QWidget
{
    Q_OBJECT

public:
    UpdatePopup(const QString &productName, const QString &newVersion, const QString &downloadUrl, Shell &shell,
                UpdatePopupTimings timings = {});
    ~UpdatePopup() override;
    Q_DISABLE_COPY_MOVE(UpdatePopup)

    // Where the popup sits when shown: 320 by 68, 5 pixels from the top right of the primary screen.
    QRect homeGeometry() const;
    int countdown() const { return m_countdown; }
    // The address the link opens.
    QUrl linkAddress() const;

    QLabel *linkLabel() const { return m_link; }
    QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    // The popup has unfolded to its full size.
    void unfolded();

public Q_SLOTS:
    // One countdown step; the last one folds the popup away.
    void countDown();
    void openLink();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls(const QString &productName, const QString &newVersion);
    void unfold();
    void fold();
    void animateGeometry(const QRect &from, const QRect &to, const std::function<void()> &done);
    // The window narrowed to a sliver at its horizontal centre: where unfolding starts and folding ends.
    QRect centreSliver(const QRect &full) const;
    void setLinkHovered(bool hovered);

    Shell &m_shell;
    QString m_downloadUrl;
    UpdatePopupTimings m_timings;
    int m_countdown;
    QLabel *m_link = nullptr;
    QToolButton *m_close = nullptr;
    QTimer m_closeTimer;
    QPropertyAnimation m_animation;
    QPointer<QWidget> m_focusOwner; // the window that was active when the popup appeared
    FramelessDrag m_drag{*this};
};

} // namespace quillmere
