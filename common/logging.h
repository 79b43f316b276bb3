#pragma once

#include <QLoggingCategory>

// Diagnostics of the shared code ("quillmere.common"): debug and info messages are off unless
// QT_LOGGING_RULES="quillmere.common.debug=true" turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcCommon)
