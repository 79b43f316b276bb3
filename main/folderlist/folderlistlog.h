#pragma once

#include <QLoggingCategory>

namespace quillmere {

// The subfolder scans, off unless QT_LOGGING_RULES="quillmere.folderlist.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcFolderList)

} // namespace quillmere
