#include "platform/folder.h"

#include "platform/descriptor.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_map>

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

// Paravirtual disks (virtio "vd*", Xen "xvd*") report "rotational" by default whatever the
// host stores them on, so their flag says nothing; the host schedules their seeks anyway.
bool isParavirtualDisk(const QByteArray &sysfsPath)
{
    const QByteArray name = QFile::encodeName(QFileInfo(QFile::decodeName(sysfsPath)).canonicalFilePath());
    const QByteArray disk = name.mid(name.lastIndexOf("/block/") + 7);
    return disk.startsWith("vd") || disk.startsWith("xvd");
}

// "1" in the queue's rotational flag of the device or, for a partition, of its disk.
bool readRotationalFlag(dev_t device)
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

// A device's flag does not change while the program runs, and a job of many folders on one disk
// would read it (a path resolved link by link, a file opened and read) for every folder.
bool rotationalFlag(dev_t device)
{
    static std::mutex mutex;
    static std::unordered_map<dev_t, bool> known;
    const std::lock_guard lock(mutex);
    const auto found = known.find(device);
    if (found != known.end())
        return found->second;
    const bool rotational = readRotationalFlag(device);
    known.emplace(device, rotational);
    return rotational;
}

// The open-file limit's share for held folders, read once and again only after the limit was
// raised: planning asks for it per folder.
std::atomic<int> descriptorBudget{0};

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
    result.mode = status.st_mode & 07777;
    result.size = status.st_size;
    result.modified = millisecondsOf(status.st_mtim);
    result.accessedNs = nanosecondsOf(status.st_atim);
    result.state = fileStateOf(status);
    return result;
}

} // namespace

Folder::Folder(int fd, QByteArray path, Readable readable)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_unread(readable == Readable::Yes)
{
    struct stat status {};
    if (::fstat(m_fd, &status) == 0) {
        m_identity = {quint64(status.st_dev), quint64(status.st_ino), true};
        m_group = status.st_gid;
        m_setsGroup = (status.st_mode & S_ISGID) != 0;
        m_attributes = {uint(status.st_mode & 07777), status.st_uid, status.st_gid, nanosecondsOf(status.st_atim),
                        nanosecondsOf(status.st_mtim)};
    }
}

Folder::~Folder()
{
    ::close(m_fd);
}

std::shared_ptr<Folder> Folder::open(const QByteArray &path, FolderAccess access, int *error)
{
    if (path.isEmpty() || path.contains('\0')) {
        *error = ENOENT;
        return nullptr;
    }
    const int fd =
        ::open(path.constData(), (access == FolderAccess::Write ? O_PATH : O_RDONLY) | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    *error = 0;
    return std::shared_ptr<Folder>(new Folder(fd, path, access == FolderAccess::List ? Readable::Yes : Readable::No));
}

std::shared_ptr<Folder> Folder::openChild(const QByteArray &name, int *error) const
{
    return openChildFolder(name, O_RDONLY, SourceLinkOfAnotherUser, error);
}

std::shared_ptr<Folder> Folder::openTargetChild(const QByteArray &name, int *error) const
{
    return openChildFolder(name, O_PATH, LinkOfAnotherUser, error);
}

std::shared_ptr<Folder> Folder::openChildFolder(const QByteArray &name, int access, int foreignLinkError,
                                                int *error) const
{
    if (!usableName(name)) {
        *error = ENOENT;
        return nullptr;
    }
    int fd = ::openat(m_fd, name.constData(), access | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == ENOTDIR || errno == ELOOP)) {
        // O_NOFOLLOW on a link fails (ELOOP, or ENOTDIR with O_PATH, which opens the link itself):
        // look at who owns it before going through it.
        const NameStatus status = statusOf(name);
        if (!status.isLink) {
            *error = ENOTDIR;
            return nullptr;
        }
        if (!linkOwnerTrusted(status.owner)) {
            *error = foreignLinkError;
            return nullptr;
        }
        fd = ::openat(m_fd, name.constData(), access | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    *error = 0;
    return std::shared_ptr<Folder>(new Folder(fd, pathOf(name), (access & O_PATH) ? Readable::No : Readable::Yes));
}

int Folder::createChild(const QByteArray &name, FolderCreation *creation) const
{
    if (!usableName(name))
        return ENOENT;
    // Nobody else may look in while the copy fills it; its own mode comes once its files are in.
    if (::mkdirat(m_fd, name.constData(), 0700) == 0) {
        if (creation)
            *creation = FolderCreation::Made;
        return 0;
    }
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && ::fstatat(m_fd, name.constData(), &status, 0) == 0 && S_ISDIR(status.st_mode)) {
        if (creation)
            *creation = FolderCreation::Existed;
        return 0;
    }
    return error;
}

int Folder::takeAttributes(const FolderAttributes &source) const
{
    // The held descriptor may be O_PATH, which cannot change anything: a readable one of the same
    // folder (the run made it, so it may read it).
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat copy {};
    if (runsAsRoot() && ::fchown(fd, source.owner, source.group) != 0 && errno != EPERM && errno != EINVAL &&
        errno != EOPNOTSUPP)
        error = errno;
    if (!error && ::fstat(fd, &copy) != 0)
        error = errno;
    if (!error && ::fchmod(fd, keptModeBits(source.mode, source.owner, source.group, copy.st_uid, copy.st_gid)) != 0)
        error = errno;
    const struct timespec times[2] = {timespecOf(source.accessedNs), timespecOf(source.modifiedNs)};
    if (!error && ::futimens(fd, times) != 0)
        error = errno;
    ::close(fd);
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

DirectoryListing Folder::list(FolderIdentities identities) const
{
    const bool own = m_unread.exchange(false, std::memory_order_relaxed);
    return listDirectorySorted(m_fd, identities, own ? ListingStream::Given : ListingStream::Reopened);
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
    static const uint effectiveGroup = uint(::getegid());
    return m_setsGroup ? m_group : effectiveGroup;
}

bool Folder::givesDefaultAcl() const
{
    DefaultAcl known = m_defaultAcl.load(std::memory_order_relaxed);
    if (known == DefaultAcl::Unknown) {
        // A write-only folder is held as O_PATH, which has no attributes of its own to read; its
        // /proc entry leads to the folder itself.
        const bool none = ::getxattr(descriptorPath(m_fd).constData(), "system.posix_acl_default", nullptr, 0) < 0 &&
                          (errno == ENODATA || errno == EOPNOTSUPP);
        known = none ? DefaultAcl::None : DefaultAcl::Given;
        m_defaultAcl.store(known, std::memory_order_relaxed);
    }
    return known == DefaultAcl::Given;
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
    const auto device = dev_t(m_identity.device);
    return m_identity.valid && major(device) != 0 && rotationalFlag(device);
}

qint64 allocatedSize(qint64 size, qint64 unit)
{
    if (unit <= 0 || size <= 0)
        return qMax<qint64>(size, 0);
    return (size + unit - 1) / unit * unit;
}

qint64 nanosecondsOf(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

struct timespec timespecOf(qint64 nanoseconds)
{
    struct timespec time {};
    time.tv_sec = time_t(nanoseconds / 1000000000);
    time.tv_nsec = long(nanoseconds % 1000000000);
    if (time.tv_nsec < 0) {
        time.tv_nsec += 1000000000;
        --time.tv_sec;
    }
    return time;
}

FileState fileStateOf(const struct stat &status)
{
    return {{quint64(status.st_dev), quint64(status.st_ino), true},
            qint64(status.st_size),
            nanosecondsOf(status.st_mtim),
            nanosecondsOf(status.st_ctim)};
}

int folderDescriptorBudget()
{
    if (const int known = descriptorBudget.load(std::memory_order_relaxed))
        return known;
    struct rlimit limit {};
    int budget = 8192;
    rlim_t highest = RLIM_INFINITY; // the highest descriptor allowed
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        budget = int(std::clamp<rlim_t>(limit.rlim_cur / 4, 4, 8192));
        highest = std::max<rlim_t>(limit.rlim_cur, 1) - 1;
    }
    // The process's table of descriptors is made large enough at once for what a run's trees may
    // hold (a source, the target and the next source listed ahead, besides the files being
    // copied). Grown as folders are opened it would double several times over, and while threads
    // share it each growth waits for the kernel's grace period: some 30 ms on a walk of 1,000 folders.
    if (const int any = ::open("/", O_PATH | O_CLOEXEC); any >= 0) {
        const int top = ::fcntl(any, F_DUPFD_CLOEXEC, int(std::min(rlim_t(budget) * 3 / 2 + 256, highest)));
        if (top >= 0)
            ::close(top);
        ::close(any);
    }
    descriptorBudget.store(budget, std::memory_order_relaxed);
    return budget;
}

bool runsAsRoot()
{
    static const bool root = ::geteuid() == 0;
    return root;
}

bool linkOwnerTrusted(uint owner)
{
    return owner == 0 || owner == ::geteuid();
}

uint keptModeBits(uint mode, uint sourceOwner, uint sourceGroup, uint copyOwner, uint copyGroup)
{
    mode &= 07777;
    if (copyOwner != sourceOwner || copyGroup != sourceGroup)
        mode &= ~uint(S_ISUID | S_ISGID | S_ISVTX);
    return mode;
}

void raiseOpenFileLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Read again for the new limit now, while the process has a single thread: the descriptor
    // table then grows without waiting for a grace period.
    descriptorBudget.store(0, std::memory_order_relaxed);
    folderDescriptorBudget();
}

} // namespace quillmere::platform
