#pragma once

#include <QString>

namespace quillmere {

// Removes blanks and control characters (U+0000..U+0020) at both ends; anything else, such as
// a no-break space in a folder name, stays.
QString trimBlanks(const QString &text);

} // namespace quillmere
