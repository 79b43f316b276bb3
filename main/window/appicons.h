#pragma once

#include <QIcon>

namespace quillmere {

// The icon of the desktop's theme, or the program's own picture when the theme has none.
// fallbackName is the file in the resource folder ":/icons/" without ".png".
QIcon appIcon(const char *themeName, const char *fallbackName);

} // namespace quillmere
