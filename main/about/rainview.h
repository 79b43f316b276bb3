#pragma once

#include "main/about/rainfield.h"
#include "main/about/rainpainter.h"

#include <QTimer>
#include <QWidget>

namespace quillmere {

// The black surface behind the about window's panels on which the characters fall: 20 ticks a
// second, each drawn into the persistent canvas, and only the cells that changed repainted.
// Mouse events pass through to the parent.
class RainView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TickMilliseconds = 50;
    static constexpr const char *Characters = "kes";

    explicit RainView(QWidget *parent = nullptr, RainField::RandomSource random = RainField::systemRandom());
    Q_DISABLE_COPY_MOVE(RainView)

    // Measures the grid from the present size, seeds the drops and starts the ticks.
    void start();

    const RainField &field() const { return m_field; }
    const QImage &canvas() const { return m_painter.canvas(); }
    const QTimer &timer() const { return m_timer; }

public Q_SLOTS:
    void tick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A black canvas of the present size and ratio with the drops seeded afresh on the measured grid.
    void restartOnSurface();
    bool surfaceChanged() const;

    RainField m_field;
    RainPainter m_painter;
    QTimer m_timer;
    bool m_started = false;
};

} // namespace quillmere
