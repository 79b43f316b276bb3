#pragma once

#include <QRgb>
#include <QString>

#include <functional>
#include <vector>

namespace quillmere {

// One drop of the about window's rain: a head falling down one grid column.
struct RainDrop {
    int column = 0;
    int row = 0;        // grid row of the head, 0 to rows() + 1 (the last two may lie below the window)
    int speed = 1;      // the head moves down on every speed-th tick: 1, 2 or 3
    int brightness = 0; // 0 to 99; 0 draws black
};

// What one drop asks to be drawn on one tick: the tail cell cleared to black, the cell above the head
// (when the head is below the first row) in the dim colour and the head in the bright colour, both
// with the same character.
struct RainCell {
    int column = 0;
    int row = 0;
    int tailRow = 0;
    int brightness = 0;
    int character = 0; // index into the field's characters
};

// The falling characters of the about window, without any drawing: a grid of 8 by 12 pixel cells
// measured once, two drops a column (at most MaxDrops), and the tick that moves them. Every
// random choice comes from the injected source, so the rules can be checked as numbers.
class RainField final
{
public:
    // A uniformly distributed integer from 0 to bound - 1 (0 when bound is 0 or less).
    using RandomSource = std::function<int(int bound)>;

    static constexpr int CellWidth = 8;
    static constexpr int CellHeight = 12;
    static constexpr int MaxDrops = 5000;
    static constexpr int TailLength = 40;

    explicit RainField(QString characters, RandomSource random = systemRandom());
    Q_DISABLE_COPY_MOVE(RainField)

    static int systemRandom(int bound);
    static RandomSource systemRandom();

    // Measures the grid from a surface of this size in pixels and seeds the drops afresh.
    void start(int pixelWidth, int pixelHeight);
    // Seeds the drops afresh on the grid measured by start().
    void reseed();
    // Adds one drop in the next column; nothing once MaxDrops are in use or without columns.
    void addDrop();
    // Picks each drop's character, reports what it asks to be drawn (in drop order) and moves it
    // when its speed says so. The returned cells stay valid until the next tick.
    const std::vector<RainCell> &tick();

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int tickCount() const { return m_tickCount; }
    const QString &characters() const { return m_characters; }
    const std::vector<RainDrop> &drops() const { return m_drops; }
    // Tests place drops where the rules are to be checked.
    std::vector<RainDrop> &drops() { return m_drops; }

    // The row of the cell TailLength rows above the head, counted cyclically over rows + 1 rows.
    static int tailRow(int row, int rows);
    // The head's colour, and the dimmer one of the cell above it: a green with some red and blue,
    // scaled by brightness 0 to 99. Brightness 0 gives black.
    static QRgb brightColour(int brightness);
    static QRgb dimColour(int brightness);
    // Red c * 150 / 255, green c, blue c * 100 / 255 for an intensity c of 0 to 255.
    static QRgb colourOfIntensity(int intensity);
    static int brightIntensity(int brightness) { return brightness * 255 / 100; }
    static int dimIntensity(int brightness) { return brightIntensity(brightness) / 3; }

private:
    void restart(RainDrop &drop);

    QString m_characters;
    RandomSource m_random;
    int m_columns = 0;
    int m_rows = 0;
    int m_tickCount = 0;
    std::vector<RainDrop> m_drops;
    std::vector<RainCell> m_cells;
};

} // namespace quillmere
