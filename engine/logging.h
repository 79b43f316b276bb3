#pragma once

#include <QLoggingCategory>

// Diagnostics of the merge run ("quillmere.engine"): debug and info messages are off unless
// QT_LOGGING_RULES="quillmere.engine.debug=true" turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
