// Times the about window's rain tick without a window: the drops' moves (RainField::tick) and the
// drawing of their cells into the canvas (RainPainter::paint); then, as the window's repaint does,
// the changed region copied from the canvas into a window-sized picture, once rect by rect under
// the region's clip (what RainView::paintEvent does) and once as one whole-canvas copy through
// that clip (the plain way, for comparison).
// Usage: bench_about [SECONDS]   (per size; default 3)

#include "main/about/rainfield.h"
#include "main/about/rainpainter.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace quillmere;

namespace {

struct Figures {
    int ticks = 0;
    double drawMs = 0;
    double rectCopyMs = 0;
    double wholeCopyMs = 0;
    double worstMs = 0; // the slowest draw + rect-by-rect repaint
    qint64 regionRects = 0;
};

double elapsedMs(QElapsedTimer &timer)
{
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

Figures measure(QSize size, qreal ratio, double seconds)
{
    const QString characters = QStringLiteral("kes");
    RainField field(characters);
    field.start(size.width(), size.height());
    RainPainter painter(characters, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    painter.reset(size, ratio);
    QImage window((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    window.setDevicePixelRatio(ratio);
    window.fill(Qt::black);
    const QRect covered(QPoint(0, 0), size);

    Figures figures;
    QElapsedTimer total;
    total.start();
    QElapsedTimer part;
    while (total.elapsed() < qint64(seconds * 1000)) {
        part.start();
        const QRegion changed = painter.paint(field.tick());
        const double draw = elapsedMs(part);
        {
            QPainter target(&window);
            target.setClipRegion(changed);
            for (const QRect &area : changed) {
                const QRect r = area & covered;
                target.drawImage(r, painter.canvas(), QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
            }
        }
        const double rectCopy = elapsedMs(part);
        {
            QPainter target(&window);
            target.setClipRegion(changed);
            target.drawImage(QPoint(0, 0), painter.canvas());
        }
        figures.wholeCopyMs += elapsedMs(part);
        figures.drawMs += draw;
        figures.rectCopyMs += rectCopy;
        figures.worstMs = qMax(figures.worstMs, draw + rectCopy);
        figures.regionRects += changed.rectCount();
        ++figures.ticks;
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0;
    std::printf("| size (ratio) | drops | draw ms | repaint ms, rect by rect | ticks/s, draw + repaint | worst ms "
                "| repaint ms, whole canvas through the clip | rects/tick |\n|---|---|---|---|---|---|---|---|\n");
    struct Case {
        QSize size;
        qreal ratio;
    };
    for (const Case &c : {Case{{446, 374}, 1.0}, Case{{3840, 2160}, 1.0}, Case{{1920, 1080}, 2.0}}) {
        measure(c.size, c.ratio, 0.3); // renders the characters once
        const Figures f = measure(c.size, c.ratio, seconds);
        const double draw = f.drawMs / f.ticks;
        const double rectCopy = f.rectCopyMs / f.ticks;
        std::printf("| %dx%d (%g) | %d | %.3f | %.3f | %.0f | %.1f | %.3f | %lld |\n", c.size.width(), c.size.height(),
                    c.ratio, qMin(RainField::MaxDrops, 2 * (c.size.width() / RainField::CellWidth)), draw, rectCopy,
                    1000.0 / (draw + rectCopy), f.worstMs, f.wholeCopyMs / f.ticks, f.regionRects / f.ticks);
    }
    return 0;
}
