#pragma once

#include "common/identity.h"
#include "main/online/feedbackrules.h"

#include <QDialog>
#include <QFrame>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillmere {

class Dialogs;
class Shell;

// One of the two "I like it!" / "I dislike it!" panels: a picture and a caption, clicked as a whole.
class MoodPanel final : public QFrame
{
    Q_OBJECT

public:
    MoodPanel(const QIcon &picture, const QString &caption, QWidget *parent);
    Q_DISABLE_COPY_MOVE(MoodPanel)

    QString text() const;
    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QLabel *m_mark; // a check mark beside the chosen mood, so colour is not the only sign
    QLabel *m_caption;
    bool m_chosen = false;
};

// The "Send Feedback" window: a like or dislike mark, free text and an optional e-mail address,
// posted to the maker's feedback endpoint (https, then http). Nothing is stored locally; after a
// failure everything entered stays so "Send" can be pressed again.
class FeedbackWindow final : public QDialog
{
    Q_OBJECT

public:
    FeedbackWindow(const ProgramIdentity &identity, Dialogs &dialogs, Shell &shell, QWidget *parent = nullptr,
                   int timeoutMs = FeedbackTimeoutMs);
    Q_DISABLE_COPY_MOVE(FeedbackWindow)

    MoodPanel *likePanel() const { return m_like; }
    MoodPanel *dislikePanel() const { return m_dislike; }
    QPlainTextEdit *feedbackEdit() const { return m_feedbackEdit; }
    QLineEdit *emailEdit() const { return m_email; }
    QPushButton *sendButton() const { return m_send; }

public Q_SLOTS:
    void send();

private:
    void buildControls();
    void choose(MoodPanel *chosen, MoodPanel *other);
    void limitFeedbackText();
    FeedbackMood mood() const;
    void showResult(bool delivered);

    ProgramIdentity m_identity;
    Dialogs &m_dialogs;
    Shell &m_shell;
    int m_timeoutMs;
    MoodPanel *m_like = nullptr;
    MoodPanel *m_dislike = nullptr;
    QPlainTextEdit *m_feedbackEdit = nullptr;
    QLineEdit *m_email = nullptr;
    QPushButton *m_send = nullptr;
};

} // namespace quillmere
