/*
 * Builds a failure from an error number alone, adding its text.
 */
#include "platform/result.h"

#include "platform/filesystem.h"

namespace quillmere::platform {

Failure systemFailure(int error)
{
    return {error, systemErrorText(error)};
}

} // namespace quillmere::platform
