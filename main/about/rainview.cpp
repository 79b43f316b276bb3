#include "main/about/rainview.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace quillmere {

RainView::RainView(QWidget *parent, RainField::RandomSource random)
    : QWidget(parent)
    , m_field(QString::fromLatin1(Characters), std::move(random))
    , m_painter(QString::fromLatin1(Characters), QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_timer.setInterval(TickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &RainView::tick);
}

void RainView::start()
{
    m_painter.reset(size(), devicePixelRatioF());
    m_field.start(width(), height());
    m_started = true;
    update();
    m_timer.start();
}

void RainView::restartOnSurface()
{
    m_painter.reset(size(), devicePixelRatioF());
    m_field.reseed();
    update();
}

bool RainView::surfaceChanged() const
{
    const QImage &canvas = m_painter.canvas();
    return !qFuzzyCompare(canvas.devicePixelRatio(), devicePixelRatioF()) ||
           canvas.deviceIndependentSize().toSize() != size();
}

void RainView::tick()
{
    // A move to a screen of another ratio arrives as no event of its own here.
    if (surfaceChanged())
        restartOnSurface();
    const QRegion changed = m_painter.paint(m_field.tick());
    if (!changed.isEmpty())
        update(changed);
}

// Copies the changed cells rect by rect: a paint is clipped to its region anyway, and a few
// thousand small copies cost far less than one window-sized copy through that clip.
void RainView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &canvas = m_painter.canvas();
    const QRect covered(QPoint(0, 0), canvas.deviceIndependentSize().toSize());
    if (covered.size() != size())
        painter.fillRect(rect(), Qt::black);
    const qreal ratio = canvas.devicePixelRatio();
    for (const QRect &area : event->region()) {
        const QRect part = area & covered;
        if (!part.isEmpty())
            painter.drawImage(part, canvas, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    }
}

void RainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_started && surfaceChanged())
        restartOnSurface();
}

} // namespace quillmere
