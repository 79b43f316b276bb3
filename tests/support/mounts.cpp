/*
 * Each mount that succeeds is added to one list, which the destructor walks to unmount; a mount
 * call that fails goes through fail(), which turns errno into `error`.
 */
#include "support/mounts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace testsupport {

MountGuard::~MountGuard()
{
    // Last mounted goes first, so a mount made inside an earlier one is gone before it.
    for (auto it = m_mounted.crbegin(); it != m_mounted.crend(); ++it)
        ::umount2(QFile::encodeName(*it).constData(), MNT_DETACH);
}

bool MountGuard::fail()
{
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool MountGuard::mountTmpfs(const QString &folder, const char *options)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder);
    if (::mount("tmpfs", path.constData(), "tmpfs", 0, options) != 0)
        return fail();
    m_mounted << folder;
    return true;
}

bool MountGuard::bindReadOnly(const QString &source, const QString &folder)
{
    QDir().mkpath(folder);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(folder);
    if (::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) != 0)
        return fail();
    // Listed before the remount: if that fails, the bind is already in place and must still be
    // unmounted.
    m_mounted << folder;
    if (::mount(nullptr, to.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return fail();
    return true;
}

} // namespace testsupport
