#pragma once

#include <QString>
#include <QUrl>

namespace quillmere {

// The base of the help pages (ends in "/help/"), set when the program is built.
QString helpBaseAddress();

// base + product name lowered (ASCII letters only) with blanks as "-" + "/".
QUrl onlineHelpAddress(const QString &helpBase, const QString &productName);

} // namespace quillmere
