/*
 * Lets the user pick a mood, write a text and add an e-mail address, then posts them and reports
 * the outcome. The two mood panels only signal a click; choose marks one and clears the other, and
 * mood reads the marks back when sending. send checks the text, then the address, builds the form
 * fields, waits for the post and hands the verdict to showResult. The window closes after a
 * delivered feedback and stays open with its input after a failed one, so the user can send again.
 */
#include "main/online/feedbackwindow.h"

#include "common/texttrim.h"
#include "common/translation.h"
#include "main/online/onlinepictures.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>

namespace quillmere {

namespace {

// Sizes are in pixels to match the window and its rows, which have fixed pixel sizes; the family
// comes from the base font. Bold is set either way, so a bold base does not carry over.
QFont pixelFont(const QFont &base, int pixels, bool bold = false)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel *fullWidthLabel(const char *objectName, const char *text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(translateText(text), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setFont(font);
    // With plain text, a "<" in a translation is shown as it is and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

MoodPanel::MoodPanel(const QIcon &picture, const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Needed for setChosen's colours: without it the panel would not fill itself with its Window
    // colour.
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    // A mood is chosen from the keyboard as a button is: Tab to it, then Space.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(caption);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    auto *image = new QLabel(this);
    image->setPixmap(picture.pixmap(32, 32));
    image->setFixedSize(32, 32);
    row->addWidget(image);
    m_caption = new QLabel(caption, this);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(pixelFont(font(), 16));
    m_caption->setAlignment(Qt::AlignCenter);
    row->addWidget(m_caption, 1);
    m_mark = new QLabel(QString(QChar(0x2714)), this);
    m_mark->setObjectName(QStringLiteral("chosenMark"));
    m_mark->setFont(pixelFont(font(), 16));
    row->addWidget(m_mark);
    // Comes last because setChosen uses the mark; it also gives the panel its raised frame and its
    // first colours.
    setChosen(false);
}

// The caption as shown, so already translated; send passes it on to be set beside the English
// mark.
QString MoodPanel::text() const
{
    return m_caption->text();
}

void MoodPanel::setChosen(bool chosen)
{
    m_chosen = chosen;
    setFrameShadow(chosen ? QFrame::Sunken : QFrame::Raised);
    // Hidden marks keep their room, so the captions do not jump when a mood is chosen.
    QSizePolicy keepRoom = m_mark->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_mark->setSizePolicy(keepRoom);
    m_mark->setVisible(chosen);
    // The colours come from the parent because setPalette below changes the panel's own. Read from
    // its own palette, WindowText would still be the highlighted text colour after the panel was
    // chosen and then cleared. A panel without a parent has only its own to use.
    const QPalette base = parentWidget() ? parentWidget()->palette() : palette();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, base.color(chosen ? QPalette::Highlight : QPalette::Button));
    colours.setColor(QPalette::WindowText, base.color(chosen ? QPalette::HighlightedText : QPalette::WindowText));
    setPalette(colours);
}

void MoodPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // As with a button, releasing outside the panel cancels the click. The panel does not mark
    // itself; the window does that in answer to the signal.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void MoodPanel::keyPressEvent(QKeyEvent *event)
{
    // A plain Space ends here; other keys, and Space with a modifier, go to the base class, so the
    // dialog can still react to Escape.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void MoodPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void MoodPanel::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // paintEvent draws the focus rectangle only while the panel has focus, so a repaint is
    // requested here to show it and in focusOutEvent to remove it.
    update();
}

void MoodPanel::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

FeedbackWindow::FeedbackWindow(const ProgramIdentity &identity, Dialogs &dialogs, Shell &shell, QWidget *parent,
                               int timeoutMs)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint)
    , m_identity(identity)
    , m_dialogs(dialogs)
    , m_shell(shell)
    , m_timeoutMs(timeoutMs)
{
    setObjectName(QStringLiteral("FeedbackForm"));
    setWindowTitle(identity.productName + QLatin1Char(' ') + translateText("feedback"));
    // Set before buildControls, which derives its fonts from the window's.
    setFont(pixelFont(font(), 11));
    buildControls();
    setFixedSize(525, 326);
}

void FeedbackWindow::buildControls()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto *moods = new QWidget(this);
    moods->setFixedHeight(46);
    auto *moodRow = new QHBoxLayout(moods);
    moodRow->setContentsMargins(0, 0, 0, 0);
    moodRow->setSpacing(0);
    m_like = new MoodPanel(faceIcon(true), translateText("I like it!"), moods);
    m_like->setObjectName(QStringLiteral("likePanel"));
    m_dislike = new MoodPanel(faceIcon(false), translateText("I dislike it!"), moods);
    m_dislike->setObjectName(QStringLiteral("dislikePanel"));
    moodRow->addWidget(m_like);
    moodRow->addWidget(m_dislike);
    connect(m_like, &MoodPanel::clicked, this, [this] { choose(m_like, m_dislike); });
    connect(m_dislike, &MoodPanel::clicked, this, [this] { choose(m_dislike, m_like); });
    column->addWidget(moods);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(3, 0, 3, 0);
    texts->addWidget(
        fullWidthLabel("appreciationLabel", "We would really appreciate your feedback.", pixelFont(font(), 16), this));
    QLabel *question =
        fullWidthLabel("questionLabel", "What did you like or dislike?", pixelFont(font(), 13, true), this);
    texts->addWidget(question);
    column->addLayout(texts);

    m_feedbackEdit = new QPlainTextEdit(this);
    question->setBuddy(m_feedbackEdit); // the question names the text field for screen readers
    m_feedbackEdit->setObjectName(QStringLiteral("feedbackEdit"));
    m_feedbackEdit->setFont(pixelFont(font(), 13));
    m_feedbackEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the field instead of entering a tab character, so the keyboard can reach the
    // e-mail field and the button.
    m_feedbackEdit->setTabChangesFocus(true);
    // QPlainTextEdit has no length limit of its own, unlike the e-mail field's setMaxLength, so
    // the text is cut after a change.
    connect(m_feedbackEdit, &QPlainTextEdit::textChanged, this, &FeedbackWindow::limitFeedbackText);
    auto *feedbackBox = new QVBoxLayout;
    feedbackBox->setContentsMargins(3, 3, 3, 3);
    feedbackBox->addWidget(m_feedbackEdit);
    column->addLayout(feedbackBox, 1);

    auto *emailRow = new QWidget(this);
    emailRow->setFixedHeight(30);
    auto *emailLayout = new QHBoxLayout(emailRow);
    emailLayout->setContentsMargins(3, 0, 3, 0);
    QLabel *emailLabel = fullWidthLabel("emailLabel", "Include my e-mail:", pixelFont(font(), 13), emailRow);
    emailLabel->setWordWrap(false);
    emailLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    emailLayout->addWidget(emailLabel);
    m_email = new QLineEdit(emailRow);
    m_email->setObjectName(QStringLiteral("emailEdit"));
    m_email->setFont(pixelFont(font(), 13));
    m_email->setMaxLength(FeedbackEmailMaxLength);
    emailLabel->setBuddy(m_email);
    emailLayout->addWidget(m_email, 1);
    column->addWidget(emailRow);

    auto *sendRow = new QWidget(this);
    sendRow->setFixedHeight(40);
    auto *sendLayout = new QHBoxLayout(sendRow);
    sendLayout->setContentsMargins(3, 3, 3, 3);
    sendLayout->addStretch(1);
    m_send = new QPushButton(envelopeIcon(), translateText("Send"), sendRow);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setFont(pixelFont(font(), 13, true));
    m_send->setFixedSize(180, 34);
    // Enter in the e-mail field must not send: only the button does.
    m_send->setAutoDefault(false);
    m_send->setDefault(false);
    connect(m_send, &QPushButton::clicked, this, &FeedbackWindow::send);
    sendLayout->addWidget(m_send);
    column->addWidget(sendRow);
}

// A click on the panel already chosen leaves it chosen, so after the first click one mood stays
// set and the user cannot return to none.
void FeedbackWindow::choose(MoodPanel *chosen, MoodPanel *other)
{
    chosen->setChosen(true);
    other->setChosen(false);
}

void FeedbackWindow::limitFeedbackText()
{
    const QString text = m_feedbackEdit->toPlainText();
    if (text.size() <= FeedbackMaxLength)
        return;
    QTextCursor cursor = m_feedbackEdit->textCursor();
    // setPlainText moves the cursor to the start, so its position is kept and set again. Pasting
    // 50 characters at position 100 of a full text of 10000 leaves the cursor at 150 and drops the
    // last 50; pasting them at the end gives 10050, which qMin brings back to 10000.
    const int position = cursor.position();
    // Keeps the cut itself from emitting textChanged and calling this method again.
    QSignalBlocker blocker(m_feedbackEdit);
    m_feedbackEdit->setPlainText(text.left(FeedbackMaxLength));
    cursor = m_feedbackEdit->textCursor();
    cursor.setPosition(qMin(position, FeedbackMaxLength));
    m_feedbackEdit->setTextCursor(cursor);
}

FeedbackMood FeedbackWindow::mood() const
{
    if (m_like->isChosen())
        return FeedbackMood::Like;
    if (m_dislike->isChosen())
        return FeedbackMood::Dislike;
    // Reached only while neither panel has been clicked.
    return FeedbackMood::None;
}

void FeedbackWindow::send()
{
    // A text of nothing but blanks counts as empty: the focus goes back to the field with a beep,
    // and no message is shown.
    const QString text = trimBlanksAndControls(m_feedbackEdit->toPlainText());
    if (text.isEmpty()) {
        m_feedbackEdit->setFocus();
        m_shell.beep();
        return;
    }
    const QString email = trimBlanksAndControls(m_email->text());
    // An empty address is allowed and leaves the email field out of the form; only a filled one is
    // checked.
    if (!email.isEmpty() && !isAcceptedEmail(email)) {
        m_email->setFocus();
        m_dialogs.showMessage(this, {translateText("Invalid e-mail address!"),
                                     MessageKind::Error,
                                     {DialogButton::OK},
                                     translateText("Failure"),
                                     {translateText("OK")}});
        return;
    }
    const FormFields fields =
        feedbackFields(m_identity, composeFeedback(mood(), m_like->text(), m_dislike->text(), text), email);

    // Declared outside the block so that the reply outlives it. The block itself ends the busy
    // cursor before showResult opens its message.
    MakerPostResult posted;
    {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        // Override cursors stack, so the one set above needs its own restore; the guard gives it
        // however the block is left.
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        posted = postToMaker(QString::fromLatin1(FeedbackEndpointPath), fields, m_timeoutMs);
    }
    showResult(isFeedbackDelivered(posted.reply));
}

void FeedbackWindow::showResult(bool delivered)
{
    if (delivered) {
        m_dialogs.showMessage(this, {translateText("Your feedback is received.") + QStringLiteral("\n\n") +
                                         translateText("Thank you!"),
                                     MessageKind::Information,
                                     {DialogButton::OK},
                                     translateText("Success"),
                                     {translateText("OK")}});
        accept();
        return;
    }
    m_dialogs.showMessage(this, {translateText("Something went wrong. Your feedback could not be delivered.") +
                                     QStringLiteral("\n\n") + translateText("Please try again later."),
                                 MessageKind::Error,
                                 {DialogButton::OK},
                                 translateText("Failure"),
                                 {translateText("OK")}});
}

} // namespace quillmere
