#pragma once

#include <QLoggingCategory>

namespace quillmere {

// Reading and writing of list and operation files, off unless
// QT_LOGGING_RULES="quillmere.files.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcFiles)

} // namespace quillmere
