#pragma once

#include <QIcon>

namespace quillmere {

// The feedback window's and the popup's own pictures, drawn as vectors so they stay sharp at
// any screen scale: a smiling or frowning yellow face (32 by 32), a small envelope (16 by 16)
// and, when the desktop theme has no "window-close" icon, a close cross.
QIcon faceIcon(bool smiling);
QIcon envelopeIcon();
QIcon closeIcon();

} // namespace quillmere
