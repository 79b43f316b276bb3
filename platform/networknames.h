#pragma once

#include <QString>

#include <optional>

namespace quillmere::platform {

// The two questions the rewriting of mapped network drives asks the system about a drive root
// such as "Z:\". Behind an interface so the rewriting can be driven with made-up drives.
class NetworkNameResolver
{
public:
    NetworkNameResolver() = default;
    virtual ~NetworkNameResolver() = default;
    Q_DISABLE_COPY_MOVE(NetworkNameResolver)

    // The root expanded to a full path.
    virtual QString fullPath(const QString &root) const = 0;
    // The network path of a root on a mapped drive ("\\server\share\"), or nothing when the
    // root is no network drive or the network provider does not know it.
    virtual std::optional<QString> universalName(const QString &root) const = 0;
};

// The running system's answers. Linux has no drive letters: every root is already full and
// none is a mapped network drive, so every line passes the rewriting unchanged.
class SystemNetworkNames final : public NetworkNameResolver
{
public:
    SystemNetworkNames() = default;
    Q_DISABLE_COPY_MOVE(SystemNetworkNames)

    QString fullPath(const QString &root) const override;
    std::optional<QString> universalName(const QString &root) const override;
};

const NetworkNameResolver &systemNetworkNames();

} // namespace quillmere::platform
