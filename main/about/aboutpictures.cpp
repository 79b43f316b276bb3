#include "main/about/aboutpictures.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The resource file lives in a static library: its registration must be pulled in by name.
static void registerAboutResources()
{
    Q_INIT_RESOURCE(about);
}

namespace quillmere {

QPixmap renderAboutPicture(const QString &name, QSize logicalSize, qreal devicePixelRatio)
{
    static const bool registered = (registerAboutResources(), true);
    Q_UNUSED(registered);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image((QSizeF(logicalSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/about/") + name);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

} // namespace quillmere
