/*
 * Defines the shared logging category with warnings as its default threshold.
 */
#include "common/logging.h"

Q_LOGGING_CATEGORY(lcCommon, "quillmere.common", QtWarningMsg)
