#pragma once

#include <QLoggingCategory>

// Diagnostics of the platform layer ("quillmere.platform"): debug and info messages are off
// unless QT_LOGGING_RULES="quillmere.platform.debug=true" turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
