#include "platform/folder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

bool usableName(const QByteArray &name)
{
    return !name.isEmpty() && !name.contains('\0') && !name.contains('/');
}

qint64 millisecondsOf(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

bool ownedByUserOrRoot(uid_t owner)
{
    return owner == 0 || owner == ::geteuid();
}

// Paravirtual disks (virtio "vd*", Xen "xvd*") report "rotational" by default whatever the
// host stores them on, so their flag says nothing; the host schedules their seeks anyway.
bool isParavirtualDisk(const QByteArray &sysfsPath)
{
    const QByteArray name = QFile::encodeName(QFileInfo(QFile::decodeName(sysfsPath)).canonicalFilePath());
    const QByteArray disk = name.mid(name.lastIndexOf("/block/") + 7);
    return disk.startsWith("vd") || disk.startsWith("xvd");
}

// "1" in the queue's rotational flag of the device or, for a partition, of its disk.
bool rotationalFlag(dev_t device)
{
    const QByteArray base =
        "/sys/dev/block/" + QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    if (isParavirtualDisk(base))
        return false;
    for (const char *queue : {"/queue/rotational", "/../queue/rotational"}) {
        QFile flag(QString::fromLatin1(base + queue));
        if (flag.open(QIODevice::ReadOnly))
            return flag.read(1) == "1";
    }
    return false;
}

NameStatus nameStatus(int folderFd, const QByteArray &name, int flags)
{
    NameStatus result;
    struct stat status {};
    if (!usableName(name)) {
        result.error = ENOENT;
        return result;
    }
    if (::fstatat(folderFd, name.constData(), &status, flags) != 0) {
        result.error = errno;
        return result;
    }
    result.isLink = S_ISLNK(status.st_mode);
    result.isFolder = S_ISDIR(status.st_mode);
    result.isRegular = S_ISREG(status.st_mode);
    result.writable = result.isRegular && (status.st_mode & 0222) != 0;
    result.owner = status.st_uid;
    result.size = status.st_size;
    result.modified = millisecondsOf(status.st_mtim);
    return result;
}

} // namespace

Folder::Folder(int fd, QByteArray path)
    : m_fd(fd)
    , m_path(std::move(path))
{
    struct stat status {};
    if (::fstat(m_fd, &status) == 0) {
        m_identity = {quint64(status.st_dev), quint64(status.st_ino), true};
        m_group = status.st_gid;
        m_setsGroup = (status.st_mode & S_ISGID) != 0;
    }
}

Folder::~Folder()
{
    ::close(m_fd);
}

std::shared_ptr<Folder> Folder::open(const QByteArray &path, bool forWriting, int *error)
{
    if (path.isEmpty() || path.contains('\0')) {
        *error = ENOENT;
        return nullptr;
    }
    const int fd = ::open(path.constData(), (forWriting ? O_PATH : O_RDONLY) | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    *error = 0;
    return std::shared_ptr<Folder>(new Folder(fd, path));
}

std::shared_ptr<Folder> Folder::openChild(const QByteArray &name, int *error) const
{
    if (!usableName(name)) {
        *error = ENOENT;
        return nullptr;
    }
    const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    *error = 0;
    return std::shared_ptr<Folder>(new Folder(fd, pathOf(name)));
}

std::shared_ptr<Folder> Folder::openTargetChild(const QByteArray &name, int *error) const
{
    if (!usableName(name)) {
        *error = ENOENT;
        return nullptr;
    }
    int fd = ::openat(m_fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == ENOTDIR || errno == ELOOP)) {
        // O_PATH | O_NOFOLLOW on a link opens the link itself, reported as ENOTDIR with
        // O_DIRECTORY: look at who owns it before going through it.
        const NameStatus status = statusOf(name);
        if (!status.isLink) {
            *error = ENOTDIR;
            return nullptr;
        }
        if (!ownedByUserOrRoot(status.owner)) {
            *error = LinkOfAnotherUser;
            return nullptr;
        }
        fd = ::openat(m_fd, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    *error = 0;
    return std::shared_ptr<Folder>(new Folder(fd, pathOf(name)));
}

int Folder::createChild(const QByteArray &name) const
{
    if (!usableName(name))
        return ENOENT;
    if (::mkdirat(m_fd, name.constData(), 0777) == 0)
        return 0;
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && ::fstatat(m_fd, name.constData(), &status, 0) == 0 && S_ISDIR(status.st_mode))
        return 0;
    return error;
}

NameStatus Folder::statusOf(const QByteArray &name) const
{
    return nameStatus(m_fd, name, AT_SYMLINK_NOFOLLOW);
}

NameStatus Folder::followedStatusOf(const QByteArray &name) const
{
    return nameStatus(m_fd, name, 0);
}

int Folder::originalFileState(const QByteArray &name) const
{
    const NameStatus status = statusOf(name);
    if (!status.exists())
        return ENOENT;
    if (status.error)
        return status.error;
    struct stat target {};
    if (status.isLink && ::fstatat(m_fd, name.constData(), &target, 0) != 0)
        return EEXIST; // a dangling link keeps nothing
    const mode_t mode = status.isLink ? target.st_mode : (status.isRegular ? S_IFREG : (status.isFolder ? S_IFDIR : 0));
    if (S_ISREG(mode))
        return 0;
    return S_ISDIR(mode) ? EISDIR : EEXIST;
}

DirectoryListing Folder::list() const
{
    return listDirectorySorted(m_fd);
}

QByteArray Folder::pathOf(const QByteArray &name) const
{
    QByteArray path = m_path;
    if (!path.endsWith('/'))
        path += '/';
    return path + name;
}

uint Folder::groupOfNewFiles() const
{
    return m_setsGroup ? m_group : uint(::getegid());
}

bool Folder::allowsWriting() const
{
    return ::faccessat(m_fd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

qint64 Folder::freeBytes() const
{
    struct statvfs space {};
    if (::fstatvfs(m_fd, &space) != 0 || space.f_frsize == 0)
        return -1;
    // Some network file systems answer with zeros throughout: that says nothing, not "full".
    if (space.f_blocks == 0)
        return -1;
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}

qint64 Folder::allocationUnit() const
{
    struct statvfs space {};
    if (::fstatvfs(m_fd, &space) != 0 || space.f_frsize == 0)
        return -1;
    return qint64(space.f_frsize);
}

bool Folder::onRotatingDisk() const
{
    struct stat status {};
    return ::fstat(m_fd, &status) == 0 && major(status.st_dev) != 0 && rotationalFlag(status.st_dev);
}

qint64 allocatedSize(qint64 size, qint64 unit)
{
    if (unit <= 0 || size <= 0)
        return qMax<qint64>(size, 0);
    return (size + unit - 1) / unit * unit;
}

void raiseOpenFileLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace quillmere::platform
