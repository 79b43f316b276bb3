/*
 * Makes warning the lowest level logged by default, which drops debug and info messages.
 */
#include "main/window/windowlog.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcMainWindow, "quillmere.mainwindow", QtWarningMsg)

} // namespace quillmere
