/*
 * Defines the log category for file access, silent below warnings by default.
 */
#include "main/files/fileslog.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcFiles, "quillmere.files", QtWarningMsg)

} // namespace quillmere
