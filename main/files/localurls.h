#pragma once

#include <QStringList>

class QMimeData;

namespace quillmere {

// The local paths of the files and folders that a drag or a copy in a file manager carries,
// in their order: the URL list (text/uri-list), or GNOME's "x-special/gnome-copied-files"
// ("copy" or "cut", then one address a line). Addresses that are not local files are left out.
QStringList localPathsOf(const QMimeData &mime);

} // namespace quillmere
