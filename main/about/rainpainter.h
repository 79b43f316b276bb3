#pragma once

#include "main/about/rainfield.h"

#include <QFont>
#include <QImage>
#include <QRegion>

#include <vector>

namespace quillmere {

// Keeps the rain on a canvas the size of the surface (in device pixels) and draws each tick's cells
// into it. Every character is rendered once per colour into a cell-sized picture and then copied,
// so a tick costs a few small copies per drop even on a 4K screen. Needs no window.
class RainPainter final
{
public:
    RainPainter(QString characters, QFont font);
    Q_DISABLE_COPY_MOVE(RainPainter)

    // A black canvas of this logical size at this device pixel ratio; forgets the rendered characters
    // when the ratio changed.
    void reset(QSize logicalSize, qreal devicePixelRatio);
    // Draws the cells in order and returns the logical area that changed.
    QRegion paint(const std::vector<RainCell> &cells);

    const QImage &canvas() const { return m_canvas; }

private:
    const QImage &glyph(int character, int intensity);
    void copyCell(const QImage &source, int column, int row);
    void markDirty(int column, int row);
    QRegion takeDirtyRegion();

    QString m_characters;
    QFont m_font;
    QImage m_canvas;
    QImage m_black;
    int m_cellWidth = RainField::CellWidth;   // device pixels
    int m_cellHeight = RainField::CellHeight; // device pixels
    int m_gridColumns = 0;                    // cells that touch the canvas
    int m_gridRows = 0;
    std::vector<QImage> m_glyphs; // character * 256 + intensity; null until first used
    std::vector<unsigned char> m_dirty;
    std::vector<int> m_dirtyRows; // rows with at least one dirty cell, each listed once
};

} // namespace quillmere
