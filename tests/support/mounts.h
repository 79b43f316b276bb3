#pragma once

// Root in CI ignores chmod, so an unwritable place is made with a mount instead.
#include <QString>
#include <QStringList>

namespace testsupport {

// Mounts that tests need (a tiny tmpfs, a read-only bind); unmounted when the guard goes.
// Without the right to mount, the calls fail and `error` says why: skip the test then.
class MountGuard final
{
public:
    MountGuard() = default;
    ~MountGuard();
    MountGuard(const MountGuard &) = delete;
    MountGuard &operator=(const MountGuard &) = delete;

    bool mountTmpfs(const QString &folder, const char *options);
    // folder shows source's contents and refuses every write.
    bool bindReadOnly(const QString &source, const QString &folder);
    QString error;

private:
    bool fail();

    QStringList m_mounted;
};

} // namespace testsupport
