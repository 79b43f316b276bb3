/*
 * Paints small icons in code through one helper, which hands a drawing callback a painter in
 * logical coordinates, so a picture is described once and rendered at two pixel densities. The
 * face and the envelope are drawn on each call, while the cross is drawn only if the desktop theme
 * has none to offer. Nothing is cached or shared between calls.
 */
#include "main/online/onlinepictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace quillmere {

namespace {

// The picture at 1x and 2x, drawn on a logical size-by-size canvas.
QIcon drawnIcon(int size, const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        // For size 16 the two passes make pixmaps of 16 and 32 pixels. The ratio is set before the
        // painter opens, so both are painted in coordinates from 0 to 16.
        QPixmap pixmap(qRound(size * scale), qRound(size * scale));
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon faceIcon(bool smiling)
{
    return drawnIcon(32, [smiling](QPainter &p) {
        p.setPen(QPen(QColor(0x9a, 0x6b, 0x00), 1.5));
        p.setBrush(QColor(0xff, 0xd2, 0x3f));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4a, 0x32, 0x00));
        p.drawEllipse(QRectF(10, 10, 4, 5));
        p.drawEllipse(QRectF(18, 10, 4, 5));
        QPainterPath mouth;
        if (smiling) {
            // y grows downwards: a control point at 27, below the ends at 19, bends the curve into
            // a smile, and 17 above 24 turns it into a frown.
            mouth.moveTo(9, 19);
            mouth.quadTo(16, 27, 23, 19);
        } else {
            mouth.moveTo(9, 24);
            mouth.quadTo(16, 17, 23, 24);
        }
        p.setPen(QPen(QColor(0x4a, 0x32, 0x00), 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mouth);
    });
}

QIcon envelopeIcon()
{
    return drawnIcon(16, [](QPainter &p) {
        p.setPen(QPen(QColor(0x55, 0x5f, 0x6b), 1));
        p.setBrush(QColor(0xf4, 0xf1, 0xe6));
        // Half-pixel edges let the pen of width 1 fill whole pixels at 1x: the stroke around x =
        // 1.5 covers 1 to 2.
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        QPainterPath flap;
        flap.moveTo(1.5, 3.5);
        flap.lineTo(8, 9);
        flap.lineTo(14.5, 3.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(flap);
    });
}

QIcon closeIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("window-close"));
    if (!themed.isNull())
        return themed;
    return drawnIcon(16, [](QPainter &p) {
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

} // namespace quillmere
