#pragma once

#include <QLoggingCategory>

namespace quillmere {

// The main window's diagnostics, off unless QT_LOGGING_RULES="quillmere.mainwindow.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

} // namespace quillmere
