#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace quillmere {

// The about window's pictures are vector drawings in the resource folder ":/about/"; each is rendered
// for the screen it is shown on, so it stays sharp at any device pixel ratio.
QPixmap renderAboutPicture(const QString &name, QSize logicalSize, qreal devicePixelRatio);

} // namespace quillmere
