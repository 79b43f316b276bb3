/*
 * Defines the engine's logging category, silent below warnings by default.
 */
#include "engine/logging.h"

Q_LOGGING_CATEGORY(lcEngine, "quillmere.engine", QtWarningMsg)
