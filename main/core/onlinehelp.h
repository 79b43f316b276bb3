#pragma once

#include <QString>
#include <QUrl>

namespace quillmere {

// The base of the help pages on the maker's web host (ends in "/help/").
QString helpBaseAddress();

// base + product name lowered (ASCII letters only) with blanks as "-" + "/".
QUrl onlineHelpAddress(const QString &helpBase, const QString &productName);

} // namespace quillmere
