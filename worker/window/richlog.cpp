/*
 * Sets up a read-only text view as a log and adds coloured lines at its end. The constructor
 * creates the context menu and its two actions with English captions, which setMenuCaptions()
 * replaces once a language is known. Colour travels with the inserted text as its format, so lines
 * already written keep theirs.
 */
#include "worker/window/richlog.h"

#include <QAction>
#include <QFontDatabase>
#include <QIcon>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace quillmere::worker {

RichLog::RichLog(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_popupMenu(new QMenu(this))
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // setReadOnly() changes these flags as well, so this call comes second; with it, text can also
    // be selected from the keyboard.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    QPalette colours = palette();
    // Covers the inactive and disabled states too, so the log stays white on black when another
    // window has the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, Qt::black);
        colours.setColor(group, QPalette::Text, Qt::white);
    }
    setPalette(colours);

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(15);
    setFont(fixed);

    m_popupMenu->setObjectName(QStringLiteral("logMenu"));
    m_copyAction = m_popupMenu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("Copy"));
    m_copyAction->setObjectName(QStringLiteral("copyAction"));
    m_selectAllAction = m_popupMenu->addAction(QStringLiteral("Select All"));
    m_selectAllAction->setObjectName(QStringLiteral("selectAllAction"));
    connect(m_copyAction, &QAction::triggered, this, &QPlainTextEdit::copy);
    connect(m_selectAllAction, &QAction::triggered, this, &QPlainTextEdit::selectAll);

    // Replaces the built-in menu of the text view with the signal handled below, whose position is
    // relative to the viewport and not to the whole widget.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { m_popupMenu->popup(viewport()->mapToGlobal(position)); });
}

// m_lineCount counts calls, not blocks, and only its being zero matters: three one-line entries
// make three blocks, with no empty one on top. Each call scrolls to the newest line, wherever the
// user was reading.
void RichLog::appendColoredLine(const QString &text, const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The document always holds one block; the first line goes into it instead of after it.
    if (m_lineCount++ > 0)
        cursor.insertBlock();
    cursor.insertText(text, format);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void RichLog::setMenuCaptions(const QString &copyCaption, const QString &selectAllCaption)
{
    m_copyAction->setText(copyCaption);
    m_selectAllAction->setText(selectAllCaption);
}

} // namespace quillmere::worker
