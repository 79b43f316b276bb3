/*
 * Simulates falling characters as plain numbers on a cell grid. start() measures the grid and
 * seeds it through reseed() and addDrop(). After that, tick() turns the drops into cells to draw
 * and advances them, and restart() sends a drop that has run off the bottom back to row 0.
 */
#include "main/about/rainfield.h"

#include <QRandomGenerator>

#include <utility>

namespace quillmere {

RainField::RainField(QString characters, RandomSource random)
    : m_characters(std::move(characters))
    , m_random(std::move(random))
{
}

int RainField::systemRandom(int bound)
{
    return bound > 0 ? QRandomGenerator::global()->bounded(bound) : 0;
}

RainField::RandomSource RainField::systemRandom()
{
    return [](int bound) { return systemRandom(bound); };
}

void RainField::start(int pixelWidth, int pixelHeight)
{
    m_columns = qMax(0, pixelWidth / CellWidth);
    m_rows = qMax(0, pixelHeight / CellHeight);
    reseed();
}

void RainField::reseed()
{
    m_tickCount = 0;
    m_drops.clear();
    m_drops.reserve(qMin(MaxDrops, 2 * m_columns));
    for (int i = 0; i < 2 * m_columns; ++i)
        addDrop();
}

void RainField::addDrop()
{
    const int count = int(m_drops.size());
    if (count >= MaxDrops || m_columns <= 0)
        return;
    RainDrop drop;
    // Wraps round the columns: with 55 columns, drops 0 and 55 both land in column 0.
    drop.column = count % m_columns;
    drop.row = m_random(m_rows);
    drop.speed = 1 + m_random(3);
    drop.brightness = m_random(100);
    m_drops.push_back(drop);
}

void RainField::restart(RainDrop &drop)
{
    drop.row = 0;
    drop.speed = 1 + m_random(3);
    drop.brightness = m_random(100);
}

const std::vector<RainCell> &RainField::tick()
{
    m_cells.clear();
    m_cells.reserve(m_drops.size());
    const int characterCount = int(m_characters.size());
    for (RainDrop &drop : m_drops) {
        const int character = characterCount > 0 ? m_random(characterCount) : 0;
        m_cells.push_back({drop.column, drop.row, tailRow(drop.row, m_rows), drop.brightness, character});
        // A drop of speed 3 moves on ticks 0, 3 and 6. Running on below the last row lets the dim
        // character replace the bright head there.
        if (m_tickCount % drop.speed == 0 && ++drop.row > m_rows + 1)
            restart(drop);
    }
    ++m_tickCount;
    return m_cells;
}

int RainField::tailRow(int row, int rows)
{
    const int cycle = rows + 1;
    int tail = row - TailLength;
    // With 31 rows the cycle is 32: head row 5 gives -35, then 31 - 34 % 32 = 29, the same as -35
    // + 64.
    if (tail < 0)
        tail = cycle - 1 - (-tail - 1) % cycle; // as adding cycle until it is no longer negative
    return tail;
}

QRgb RainField::colourOfIntensity(int intensity)
{
    return qRgb(intensity * 150 / 255, intensity, intensity * 100 / 255);
}

QRgb RainField::brightColour(int brightness)
{
    return colourOfIntensity(brightIntensity(brightness));
}

QRgb RainField::dimColour(int brightness)
{
    return colourOfIntensity(dimIntensity(brightness));
}

} // namespace quillmere
