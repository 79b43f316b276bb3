/*
 * Draws rain cells into a persistent canvas by copying small pre-rendered pictures, and reports
 * what changed. reset() must come first, as it sizes the canvas, the cell grid and the dirty
 * flags. paint() then takes pictures from glyph(), copyCell() places them and marks their cells
 * through markDirty(), and takeDirtyRegion() turns the marks into a logical region and clears
 * them. Pixels that are not redrawn stay from tick to tick, which leaves a trail behind each head.
 */
#include "main/about/rainpainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace quillmere {

namespace {

constexpr int Intensities = 256;

} // namespace

RainPainter::RainPainter(QString characters, QFont font)
    : m_characters(std::move(characters))
    , m_font(std::move(font))
{
    m_font.setPixelSize(RainField::CellHeight);
}

void RainPainter::reset(QSize logicalSize, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const bool ratioChanged = m_canvas.isNull() || !qFuzzyCompare(m_canvas.devicePixelRatio(), ratio);
    // Rounded up so that the canvas covers a fractional edge: 446 logical pixels at ratio 1.25 are
    // 557.5, so 558 device pixels.
    const QSize deviceSize(qMax(0, qCeil(logicalSize.width() * ratio)), qMax(0, qCeil(logicalSize.height() * ratio)));
    m_canvas = QImage(deviceSize, QImage::Format_RGB32);
    m_canvas.setDevicePixelRatio(ratio);
    m_canvas.fill(Qt::black);
    // The pictures depend on the ratio but not on the size, so a plain resize keeps them.
    if (ratioChanged) {
        m_cellWidth = qMax(1, qRound(RainField::CellWidth * ratio));
        m_cellHeight = qMax(1, qRound(RainField::CellHeight * ratio));
        m_black = QImage(m_cellWidth, m_cellHeight, QImage::Format_RGB32);
        m_black.fill(Qt::black);
        m_glyphs.assign(std::size_t(m_characters.size()) * Intensities, QImage());
    }
    // Rounds up to count a cell cut by the edge: 558 pixels with 10-pixel cells give 56 columns.
    m_gridColumns = (deviceSize.width() + m_cellWidth - 1) / m_cellWidth;
    m_gridRows = (deviceSize.height() + m_cellHeight - 1) / m_cellHeight;
    m_dirty.assign(std::size_t(m_gridColumns) * std::size_t(m_gridRows), 0);
    m_dirtyRows.clear();
}

const QImage &RainPainter::glyph(int character, int intensity)
{
    // The caller keeps both indexes in range: paint() clamps the character, and brightness 0 to 99
    // gives intensities up to 252.
    QImage &picture = m_glyphs[std::size_t(character) * Intensities + std::size_t(intensity)];
    if (picture.isNull()) {
        picture = QImage(m_cellWidth, m_cellHeight, QImage::Format_RGB32);
        picture.fill(Qt::black);
        const qreal ratio = m_canvas.devicePixelRatio();
        picture.setDevicePixelRatio(ratio);
        QPainter painter(&picture);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(RainField::colourOfIntensity(intensity)));
        // The cell's top-left corner is the text origin, as with a terminal's character cells.
        painter.drawText(QRectF(0, 0, m_cellWidth / ratio, m_cellHeight / ratio), Qt::AlignLeft | Qt::AlignTop,
                         m_characters.mid(character, 1));
    }
    return picture;
}

// Copies a cell-sized picture into the canvas row by row, cut at the canvas's edges.
void RainPainter::copyCell(const QImage &source, int column, int row)
{
    // Heads run on below the window before they restart, so cells off the grid are expected and
    // skipped.
    if (column < 0 || row < 0 || column >= m_gridColumns || row >= m_gridRows)
        return;
    const int x = column * m_cellWidth;
    const int y = row * m_cellHeight;
    const int width = std::min(m_cellWidth, m_canvas.width() - x);
    const int height = std::min(m_cellHeight, m_canvas.height() - y);
    uchar *target = m_canvas.bits() + qsizetype(y) * m_canvas.bytesPerLine() + qsizetype(x) * 4;
    const uchar *from = source.constBits();
    for (int line = 0; line < height; ++line) {
        std::memcpy(target, from, std::size_t(width) * 4);
        target += m_canvas.bytesPerLine();
        from += source.bytesPerLine();
    }
    markDirty(column, row);
}

void RainPainter::markDirty(int column, int row)
{
    unsigned char &cell = m_dirty[std::size_t(row) * std::size_t(m_gridColumns) + std::size_t(column)];
    if (cell)
        return;
    cell = 1;
    // Pushed once per newly marked cell, so a row may repeat here until takeDirtyRegion() removes
    // the duplicates.
    m_dirtyRows.push_back(row);
}

QRegion RainPainter::takeDirtyRegion()
{
    std::sort(m_dirtyRows.begin(), m_dirtyRows.end());
    m_dirtyRows.erase(std::unique(m_dirtyRows.begin(), m_dirtyRows.end()), m_dirtyRows.end());
    // Horizontal runs of dirty cells, row by row from the top: rectangles in the banded order
    // QRegion keeps internally, so it takes them as they are.
    std::vector<QRect> rects;
    const qreal ratio = m_canvas.devicePixelRatio();
    for (int row : m_dirtyRows) {
        unsigned char *cells = m_dirty.data() + std::size_t(row) * std::size_t(m_gridColumns);
        // Rounded outward so that the logical rectangle covers the whole row. At ratio 1.1 a cell
        // is 13 device pixels high, so row 1 spans 11.8 to 23.6 and becomes 11 to 24.
        const int top = int(std::floor(row * m_cellHeight / ratio));
        const int bottom = int(std::ceil((row + 1) * m_cellHeight / ratio));
        for (int column = 0; column < m_gridColumns;) {
            if (!cells[column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < m_gridColumns && cells[column])
                cells[column++] = 0;
            const int left = int(std::floor(first * m_cellWidth / ratio));
            const int right = int(std::ceil(column * m_cellWidth / ratio));
            rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
    }
    m_dirtyRows.clear();
    QRegion region;
    // Cells of a whole number of logical pixels never overlap: the rows are bands of their own.
    const bool wholeCells = qFuzzyCompare(m_cellWidth / ratio, std::round(m_cellWidth / ratio)) &&
                            qFuzzyCompare(m_cellHeight / ratio, std::round(m_cellHeight / ratio));
    if (wholeCells) {
        region.setRects(rects.data(), int(rects.size()));
    } else {
        // Outward rounding can make neighbours overlap at such ratios, while setRects() needs
        // disjoint rectangles, so these are united one by one.
        for (const QRect &rect : rects)
            region += rect;
    }
    return region;
}

QRegion RainPainter::paint(const std::vector<RainCell> &cells)
{
    if (m_canvas.isNull() || m_characters.isEmpty())
        return {};
    for (const RainCell &cell : cells) {
        // The order matters where cells coincide: black goes first so that the drop's own
        // characters end up on top, and a later drop draws over an earlier one.
        copyCell(m_black, cell.column, cell.tailRow);
        const int character = std::clamp(cell.character, 0, int(m_characters.size()) - 1);
        // Covers the bright character the head left when it moved down; at row 0 there is no cell
        // above.
        if (cell.row > 0)
            copyCell(glyph(character, RainField::dimIntensity(cell.brightness)), cell.column, cell.row - 1);
        copyCell(glyph(character, RainField::brightIntensity(cell.brightness)), cell.column, cell.row);
    }
    return takeDirtyRegion();
}

} // namespace quillmere
