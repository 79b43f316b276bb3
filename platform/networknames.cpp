#include "platform/networknames.h"

namespace quillmere::platform {

// A drive root ("Z:\") means nothing to a Linux file system; expanding it against the current
// folder would turn it into some unrelated local path, so it is returned as it is.
QString SystemNetworkNames::fullPath(const QString &root) const
{
    return root;
}

std::optional<QString> SystemNetworkNames::universalName(const QString &) const
{
    return std::nullopt;
}

const NetworkNameResolver &systemNetworkNames()
{
    static const SystemNetworkNames names;
    return names;
}

} // namespace quillmere::platform
