#pragma once

#include <QColor>
#include <QPlainTextEdit>

class QAction;
class QMenu;

namespace quillmere::worker {

// The run's log: read-only white-on-black fixed-width text, one coloured line per entry,
// with a "Copy" / "Select All" context menu.
class RichLog final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RichLog(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(RichLog)

    void appendColoredLine(const QString &text, const QColor &color);
    void setMenuCaptions(const QString &copyCaption, const QString &selectAllCaption);
    // The context menu, for the window's own commands below "Copy" and "Select All".
    QMenu *contextMenu() const { return m_popupMenu; }

    // The log as a web page that looks like it: the same colours on black, fixed-width, one line each.
    QString toColoredHtml(const QString &title) const;

private:
    QMenu *m_popupMenu = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_selectAllAction = nullptr;
    int m_lineCount = 0;
};

} // namespace quillmere::worker
