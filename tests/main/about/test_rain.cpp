// The rain's rules as numbers (grid, seeding, tick, tail, colours, the drop cap) and its drawing
// into a canvas without a window.
#include "main/about/rainfield.h"
#include "main/about/rainpainter.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTest>

#include <deque>

using namespace quillmere;

namespace {

// Hands out scripted values (then 0) and records every bound asked for.
struct ScriptedRandom {
    std::deque<int> values;
    QList<int> bounds;

    RainField::RandomSource source()
    {
        return [this](int bound) {
            bounds << bound;
            if (values.empty())
                return 0;
            const int value = values.front();
            values.pop_front();
            return value;
        };
    }
};

// QRegion keeps the bands it was given; compare covered areas, not band layouts.
bool sameArea(const QRegion &a, const QRegion &b)
{
    return a.xored(b).isEmpty();
}

bool allBlack(const QImage &image, const QRect &outside = QRect())
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (outside.contains(x, y))
                continue;
            if ((image.pixel(x, y) & 0xffffff) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

class TestRain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tailRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("tail");
        QTest::newRow("33 rows, head at 10") << 33 << 10 << 4;
        QTest::newRow("33 rows, head at 0") << 33 << 0 << 28;
        QTest::newRow("33 rows, head at 40") << 33 << 40 << 0;
        QTest::newRow("33 rows, head below the last row") << 33 << 34 << 28;
        QTest::newRow("60 rows, head at 50") << 60 << 50 << 10;
        QTest::newRow("60 rows, head at 10") << 60 << 10 << 31;
        QTest::newRow("60 rows, head at 61") << 60 << 61 << 21;
        QTest::newRow("3 rows wrap several times") << 3 << 1 << 1; // 1 - 40 + 10 * 4
        QTest::newRow("no rows") << 0 << 0 << 0;
    }

    void tailRow()
    {
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(int, tail);
        QCOMPARE(RainField::tailRow(row, rows), tail);
        // A tick reports the same cell for the drop.
        ScriptedRandom random;
        RainField field(QStringLiteral("kes"), random.source());
        field.start(RainField::CellWidth, rows * RainField::CellHeight);
        field.drops().resize(1);
        field.drops()[0] = {0, row, 2, 50};
        QCOMPARE(field.tick().at(0).tailRow, tail);
    }

    void seedingMeasuresTheGridOnce()
    {
        ScriptedRandom random;
        random.values = {7, 1, 42};
        RainField field(QStringLiteral("kes"), random.source());
        field.start(446, 374);
        QCOMPARE(field.columns(), 55);
        QCOMPARE(field.rows(), 31);
        QCOMPARE(int(field.drops().size()), 110);
        // Row, then speed, then brightness, for every drop.
        QCOMPARE(random.bounds.size(), 3 * 110);
        QCOMPARE(random.bounds.mid(0, 6), QList<int>({31, 3, 100, 31, 3, 100}));
        QCOMPARE(field.drops()[0].row, 7);
        QCOMPARE(field.drops()[0].speed, 2);
        QCOMPARE(field.drops()[0].brightness, 42);
        for (int i = 0; i < 110; ++i)
            QCOMPARE(field.drops()[std::size_t(i)].column, i % 55);

        // Re-seeding keeps the grid and starts the count again.
        field.tick();
        field.reseed();
        QCOMPARE(field.columns(), 55);
        QCOMPARE(field.rows(), 31);
        QCOMPARE(field.tickCount(), 0);
        QCOMPARE(int(field.drops().size()), 110);
    }

    void gridWithoutColumnsSeedsNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("7 pixels wide") << 7 << 374;
        QTest::newRow("no width") << 0 << 374;
        QTest::newRow("negative") << -5 << -5;
    }

    void gridWithoutColumnsSeedsNothing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        RainField field(QStringLiteral("kes"));
        field.start(width, height);
        QCOMPARE(field.columns(), 0);
        field.addDrop();
        QVERIFY(field.drops().empty());
        QVERIFY(field.tick().empty());
        QCOMPARE(field.tickCount(), 1);
    }

    void dropCapIs5000()
    {
        RainField field(QStringLiteral("kes"));
        field.start(3000 * RainField::CellWidth, 120);
        QCOMPARE(field.columns(), 3000);
        QCOMPARE(int(field.drops().size()), RainField::MaxDrops);
        QCOMPARE(field.drops().back().column, 1999); // the 5000th drop, second round of columns
        field.addDrop();
        QCOMPARE(int(field.drops().size()), RainField::MaxDrops);
        QCOMPARE(int(field.tick().size()), RainField::MaxDrops);
    }

    // Each drop moves on every speed-th tick; past rows + 1 it restarts at the top with a new
    // speed and brightness.
    void tickMovesAndRestarts_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QList<int>>("rowsSeen"); // the head row each tick reports
        QTest::addColumn<int>("endRow");
        QTest::addColumn<int>("endSpeed");
        QTest::addColumn<int>("endBrightness");
        // 10 rows: rows 10 and 11 lie below the grid, the head restarts when it would reach 12.
        QTest::newRow("speed 1 every tick") << 1 << 3 << 3 << QList<int>{3, 4, 5} << 6 << 1 << 50;
        QTest::newRow("speed 2 moves on even ticks") << 2 << 3 << 4 << QList<int>{3, 4, 4, 5} << 5 << 2 << 50;
        QTest::newRow("speed 3") << 3 << 0 << 4 << QList<int>{0, 1, 1, 1} << 2 << 3 << 50;
        QTest::newRow("rows and rows + 1 are still used") << 1 << 9 << 2 << QList<int>{9, 10} << 11 << 1 << 50;
        QTest::newRow("past rows + 1 restarts") << 1 << 10 << 3 << QList<int>{10, 11, 0} << 0 << 3 << 77;
    }

    void tickMovesAndRestarts()
    {
        QFETCH(int, speed);
        QFETCH(int, startRow);
        QFETCH(int, ticks);
        QFETCH(QList<int>, rowsSeen);
        QFETCH(int, endRow);
        QFETCH(int, endSpeed);
        QFETCH(int, endBrightness);
        ScriptedRandom random;
        RainField field(QStringLiteral("kes"), random.source());
        field.start(RainField::CellWidth, 10 * RainField::CellHeight);
        field.drops().resize(1);
        field.drops()[0] = {0, startRow, speed, 50};
        random.bounds.clear();
        // Character picks take 0; a restart takes speed 1 + 2 and brightness 77.
        QList<int> seen;
        for (int i = 0; i < ticks; ++i) {
            if (!seen.isEmpty() && field.drops()[0].row == 11)
                random.values = {0, 2, 77};
            seen << field.tick().at(0).row;
        }
        QCOMPARE(seen, rowsSeen);
        QCOMPARE(field.drops()[0].row, endRow);
        QCOMPARE(field.drops()[0].speed, endSpeed);
        QCOMPARE(field.drops()[0].brightness, endBrightness);
        QCOMPARE(field.tickCount(), ticks);
    }

    // The characters come from the random source with the text's length as bound, so each is
    // equally likely whenever the source is uniform.
    void everyCharacterEquallyLikely()
    {
        ScriptedRandom random;
        RainField field(QStringLiteral("kes"), random.source());
        field.start(3 * RainField::CellWidth, 100 * RainField::CellHeight);
        QCOMPARE(int(field.drops().size()), 6);
        for (RainDrop &drop : field.drops())
            drop.speed = 3; // no restarts in between
        random.bounds.clear();
        QList<int> counts(3, 0);
        for (int round = 0; round < 100; ++round) {
            random.values = {0, 1, 2, 2, 1, 0};
            for (const RainCell &cell : field.tick()) {
                QVERIFY(cell.character >= 0 && cell.character < 3);
                ++counts[cell.character];
            }
        }
        QCOMPARE(counts, QList<int>({200, 200, 200}));
        QCOMPARE(random.bounds, QList<int>(600, 3));

        // The real source stays within the text.
        RainField real(QStringLiteral("kes"));
        real.start(40, 40);
        QList<int> seen(3, 0);
        for (int i = 0; i < 200; ++i) {
            for (const RainCell &cell : real.tick()) {
                QVERIFY(cell.character >= 0 && cell.character < 3);
                ++seen[cell.character];
            }
        }
        QVERIFY(seen[0] > 0 && seen[1] > 0 && seen[2] > 0);
    }

    void colours_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<QRgb>("bright");
        QTest::addColumn<QRgb>("dim");
        QTest::newRow("0 is black") << 0 << qRgb(0, 0, 0) << qRgb(0, 0, 0);
        QTest::newRow("1") << 1 << qRgb(1, 2, 0) << qRgb(0, 0, 0);
        QTest::newRow("50") << 50 << qRgb(74, 127, 49) << qRgb(24, 42, 16);
        QTest::newRow("99") << 99 << qRgb(148, 252, 98) << qRgb(49, 84, 32);
    }

    void colours()
    {
        QFETCH(int, brightness);
        QFETCH(QRgb, bright);
        QFETCH(QRgb, dim);
        QCOMPARE(RainField::brightColour(brightness), bright);
        QCOMPARE(RainField::dimColour(brightness), dim);
    }

    // A head draws itself and the cell above it, clears its tail cell, and only those cells are
    // reported as changed.
    void painterDrawsTheCellsOfADrop_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("ratio 1") << 1.0;
        QTest::newRow("ratio 2") << 2.0;
    }

    void painterDrawsTheCellsOfADrop()
    {
        QFETCH(qreal, ratio);
        RainPainter painter(QStringLiteral("kes"), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        painter.reset(QSize(446, 374), ratio);
        QCOMPARE(painter.canvas().size(), QSize(446, 374) * ratio);
        const QRect head(2 * 8, 5 * 12, 8, 12);
        const QRect above(2 * 8, 4 * 12, 8, 12);
        const QRect tail(2 * 8, 20 * 12, 8, 12);
        const QRegion changed = painter.paint({{2, 5, 20, 99, 0}});
        QVERIFY(sameArea(changed, QRegion(head) + QRegion(above) + QRegion(tail)));
        const QImage &canvas = painter.canvas();
        auto device = [ratio](const QRect &r) { return QRect(r.topLeft() * ratio, r.size() * ratio); };
        QVERIFY(!allBlack(canvas.copy(device(head))));
        QVERIFY(!allBlack(canvas.copy(device(above))));
        QVERIFY(allBlack(canvas, device(head.united(above))));
        // The head is brighter than the cell above it, and green.
        const QImage headCell = canvas.copy(device(head));
        int greenest = 0;
        for (int y = 0; y < headCell.height(); ++y)
            for (int x = 0; x < headCell.width(); ++x)
                greenest = qMax(greenest, qGreen(headCell.pixel(x, y)));
        QVERIFY(greenest > 84);

        // Another drop whose tail falls on that head clears it.
        painter.paint({{2, 25, 5, 40, 1}});
        QVERIFY(allBlack(painter.canvas().copy(device(head))));
    }

    // A whole tick's changed area is exactly the cells its drops touched.
    void painterRegionOfAWholeTick()
    {
        RainField field(QStringLiteral("kes"));
        field.start(446, 374);
        RainPainter painter(QStringLiteral("kes"), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        painter.reset(QSize(446, 374), 1.0);
        for (int tick = 0; tick < 5; ++tick) {
            const std::vector<RainCell> &cells = field.tick();
            QRegion expected;
            for (const RainCell &cell : cells) {
                for (int row : {cell.tailRow, cell.row - 1, cell.row}) {
                    if (row >= 0 && row < 32)
                        expected += QRect(cell.column * 8, row * 12, 8, 12);
                }
            }
            const QRegion changed = painter.paint(cells);
            QVERIFY(sameArea(changed, expected));
            QVERIFY(sameArea(changed.united(QRect(0, 0, 1, 1)), expected.united(QRect(0, 0, 1, 1))));
        }
    }

    void painterEdgeCases()
    {
        RainPainter painter(QStringLiteral("kes"), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        painter.reset(QSize(446, 374), 1.0);
        // Brightness 0 draws black; the cells still count as changed.
        QVERIFY(!painter.paint({{0, 3, 30, 0, 2}, {7, 0, 28, 0, 1}}).isEmpty());
        QVERIFY(allBlack(painter.canvas()));
        // Rows below the canvas and columns beyond it are cut off.
        QCOMPARE(painter.paint({{60, 40, 31, 99, 0}}), QRegion());
        QVERIFY(allBlack(painter.canvas()));
        const QRegion cut = painter.paint({{55, 31, 100, 99, 0}});
        QVERIFY(sameArea(cut, QRegion(QRect(440, 360, 8, 24))));
        // A surface too small for one cell, and no surface at all.
        painter.reset(QSize(5, 5), 1.0);
        QVERIFY(!painter.paint({{0, 0, 0, 99, 0}}).isEmpty());
        painter.reset(QSize(0, 0), 1.0);
        QCOMPARE(painter.paint({{0, 0, 0, 99, 0}}), QRegion());
    }
};

QTEST_MAIN(TestRain)
#include "test_rain.moc"
