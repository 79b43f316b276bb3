/*
 * Defines the folder list's log category; by default it passes warnings and above.
 */
#include "main/folderlist/folderlistlog.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcFolderList, "quillmere.folderlist", QtWarningMsg)

} // namespace quillmere
