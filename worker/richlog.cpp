/*
 * Builds a read-only log view that takes one coloured line per call and can give its content back
 * as an HTML page. A line's colour is kept only as the character format of its text in the
 * document, and the export reads it from there, so the page follows the view with no second list
 * to keep in step. The line counter serves just to tell whether the first block is still unused.
 */
#include "worker/richlog.h"

#include <QAction>
#include <QFontDatabase>
#include <QIcon>
#include <QMenu>
#include <QScrollBar>
#include <QStringBuilder>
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
    // Has to follow setReadOnly(), which picks interaction flags of its own; this adds selecting
    // by keyboard to selecting by mouse.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // All three groups are set, or the log would change colours when the window loses focus or is
    // disabled.
    QPalette colours = palette();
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

    // The signal below is sent only under this policy. A scroll area reports the position in
    // viewport coordinates, hence the mapping through viewport().
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { m_popupMenu->popup(viewport()->mapToGlobal(position)); });
}

// Writes through a cursor of its own, so the user's selection is not replaced, then scrolls to the
// end even if the user had scrolled up.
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

QString RichLog::toColoredHtml(const QString &title) const
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") %
                   title.toHtmlEscaped() %
                   QStringLiteral("</title>\n</head>\n<body style=\"background:#000000;color:#ffffff\">\n<pre "
                                  "style=\"font-family:Consolas,monospace\">\n");
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        // A fragment is a stretch of text in one format, so one span carries its colour. An entry
        // with empty text has no fragment and leaves just the line break.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            const QBrush brush = part.charFormat().foreground();
            // An unset foreground is an empty brush whose colour reads as black, which would
            // vanish on the black page; the view's white stands in.
            const QColor color = brush.style() == Qt::NoBrush ? QColor(Qt::white) : brush.color();
            html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), part.text().toHtmlEscaped());
        }
        html += QLatin1Char('\n');
    }
    return html % QStringLiteral("</pre>\n</body>\n</html>\n");
}

} // namespace quillmere::worker
