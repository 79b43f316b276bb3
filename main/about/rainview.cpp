#include "main/about/rainview.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace quillmere {

RainView::RainView(QWidget *parent, RainField::RandomSource random)
    : QWidget(parent),
      m_field(QString::fromLatin1(Characters), std::move(random)),
      m_painter(QString::fromLatin1(Characters), QFontDatabase::systemFont(QFontDatabase::GeneralFont))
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
    return !qFuzzyCompare(canvas.devicePixelRatio(), devicePixelRatioF())
           || canvas.deviceIndependentSize().toSize() != size();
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

void RainView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage &canvas = m_painter.canvas();
    if (canvas.deviceIndependentSize().toSize() != size())
        painter.fillRect(rect(), Qt::black);
    painter.drawImage(QPoint(0, 0), canvas);
}

void RainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_started && surfaceChanged())
        restartOnSurface();
}

} // namespace quillmere
