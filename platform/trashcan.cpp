#include "platform/trashcan.h"

#include "platform/descriptor.h"
#include "platform/filesystem.h"
#include "platform/logging.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

// Leaves room for ".trashinfo" and a number within NAME_MAX.
constexpr qsizetype MaxEntryBase = 200;
constexpr int MaxEntryNumber = 999999999;

QByteArray homeTrashFolder()
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (!dataHome.startsWith('/'))
        dataHome = qgetenv("HOME") + "/.local/share";
    // Without a home there is no home trash: only the volumes' own.
    return dataHome.startsWith('/') ? dataHome + "/Trash" : QByteArray();
}

// A folder of the trash: made 0700 when absent, and only used when it is a real folder (not a
// link) of the running user, so nobody else can read or swap what goes in.
int ownFolderAt(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    return status.st_uid == ::getuid() ? 0 : EPERM;
}

int prepareTrash(const QByteArray &trash, dev_t device)
{
    for (const QByteArray &folder : {trash, QByteArray(trash + "/files"), QByteArray(trash + "/info")}) {
        if (const int error = ownFolderAt(folder))
            return error;
    }
    struct stat status {};
    if (::stat(trash.constData(), &status) != 0)
        return errno;
    return status.st_dev == device ? 0 : EXDEV;
}

// The top folder of the volume that holds path: the highest folder above it of its device.
QByteArray topFolderOf(const QByteArray &path, dev_t device)
{
    QByteArray top = path;
    for (;;) {
        const qsizetype slash = top.lastIndexOf('/');
        if (slash <= 0)
            return QByteArrayLiteral("/");
        const QByteArray parent = top.left(slash);
        struct stat status {};
        if (::stat(parent.constData(), &status) != 0 || status.st_dev != device)
            return top;
        top = parent;
    }
}

// The device the folder lives on, or would once made: that of the nearest folder above it that
// exists. 0, or the error that kept it from being told.
int deviceOfFolder(QByteArray path, dev_t *device)
{
    for (;;) {
        struct stat status {};
        if (::stat(path.constData(), &status) == 0) {
            *device = status.st_dev;
            return 0;
        }
        const qsizetype slash = path.lastIndexOf('/');
        if ((errno != ENOENT && errno != ENOTDIR) || slash < 0)
            return errno;
        path = slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
    }
}

// The trash for an item on `device`: the home trash when the item lies on the home trash's volume,
// else the volume's shared trash ($topdir/.Trash, a sticky folder that is no link) or the user's
// own. The volume decides, not whether the home trash can be made: an item of the home volume
// whose trash refuses (a full disk, no permission, a failing disk) stays where it is rather than
// going to a folder at the top of the volume that the user never looks in.
int trashFor(const QByteArray &originalPath, dev_t device, QByteArray *trash, QByteArray *recordedPath)
{
    const QByteArray home = homeTrashFolder();
    dev_t homeDevice = 0;
    if (!home.isEmpty()) {
        if (const int error = deviceOfFolder(home, &homeDevice))
            return error;
    }
    if (!home.isEmpty() && homeDevice == device) {
        if (const int error = createFolderPath(home.left(home.lastIndexOf('/'))))
            return error;
        if (const int error = prepareTrash(home, device))
            return error;
        *trash = home;
        *recordedPath = originalPath;
        return 0;
    }
    const QByteArray top = topFolderOf(originalPath, device);
    const QByteArray topPrefix = top == "/" ? QByteArray("/") : top + '/';
    const QByteArray uid = QByteArray::number(uint(::getuid()));
    struct stat shared {};
    int error = EXDEV;
    if (::lstat(QByteArray(topPrefix + ".Trash").constData(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        *trash = topPrefix + ".Trash/" + uid;
        error = prepareTrash(*trash, device);
    }
    if (error) {
        *trash = topPrefix + ".Trash-" + uid;
        error = prepareTrash(*trash, device);
    }
    if (!error)
        *recordedPath = originalPath.mid(topPrefix.size());
    return error;
}

QByteArray infoText(const QByteArray &recordedPath)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + recordedPath.toPercentEncoding("/") +
           QByteArrayLiteral("\nDeletionDate=") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

QByteArray entryCandidate(const QByteArray &base, int number)
{
    return number == 1 ? base : base + '.' + QByteArray::number(number);
}

// The number after the last one this process found taken, per trash and name: an undo that puts
// thousands of files of one name in the trash would otherwise try every number before it again,
// and never get past the last one allowed. The name without a number is always tried first.
class EntryNumbers final
{
public:
    int nextAfterTaken(const QByteArray &key)
    {
        const std::lock_guard lock(m_mutex);
        return m_next.value(key, 2);
    }
    void taken(const QByteArray &key, int number)
    {
        const std::lock_guard lock(m_mutex);
        if (number + 1 > m_next.value(key, 2))
            m_next.insert(key, number + 1);
    }

private:
    std::mutex m_mutex;
    QHash<QByteArray, int> m_next;
};

EntryNumbers &entryNumbers()
{
    static EntryNumbers numbers;
    return numbers;
}

// 1, then from the remembered number on.
int nextEntryNumber(int number, int rememberedStart)
{
    return number == 1 ? std::max(rememberedStart, 2) : number + 1;
}

int renameNoReplace(int fromFd, const QByteArray &from, int toFd, const QByteArray &to)
{
    if (::renameat2(fromFd, from.constData(), toFd, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: look first; the trash's own folders have no other writer.
    struct stat status {};
    if (::fstatat(toFd, to.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFd, from.constData(), toFd, to.constData()) == 0 ? 0 : errno;
}

} // namespace

int putInTrash(int folderFd, const QByteArray &name, const QByteArray &originalPath, TrashEntry *entry)
{
    if (name.isEmpty() || name.contains('/') || name == "." || name == ".." || !originalPath.startsWith('/'))
        return EINVAL;
    struct stat item {};
    if (::fstatat(folderFd, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    QByteArray trash;
    QByteArray recordedPath;
    if (const int error = trashFor(originalPath, item.st_dev, &trash, &recordedPath))
        return error;
    const Descriptor info(
        ::open(QByteArray(trash + "/info").constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const Descriptor files(
        ::open(QByteArray(trash + "/files").constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!info.isOpen() || !files.isOpen())
        return errno;

    const QByteArray ownName = originalPath.mid(originalPath.lastIndexOf('/') + 1);
    const QByteArray base = ownName.left(MaxEntryBase);
    const QByteArray numbersKey = trash + '/' + base;
    const int rememberedStart = entryNumbers().nextAfterTaken(numbersKey);
    for (int number = 1; number <= MaxEntryNumber; number = nextEntryNumber(number, rememberedStart)) {
        const QByteArray candidate = entryCandidate(base, number);
        const QByteArray infoName = candidate + ".trashinfo";
        // The info file is made first, exclusively: it claims the name among every program
        // that follows the trash rules.
        const int fd = ::openat(info.get(), infoName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                if (number > 1)
                    entryNumbers().taken(numbersKey, number);
                continue;
            }
            return errno;
        }
        if (number > 1)
            entryNumbers().taken(numbersKey, number);
        // Not synced: an undo that trashes thousands of files would wait for the disk once per
        // file. A crash can at worst leave an item without its info, never lose the item.
        int error = writeAll(fd, infoText(recordedPath));
        ::close(fd);
        if (!error)
            error = renameNoReplace(folderFd, name, files.get(), candidate);
        if (!error) {
            *entry = {trash, candidate};
            return 0;
        }
        ::unlinkat(info.get(), infoName.constData(), 0);
        if (error != EEXIST) {
            qCDebug(lcPlatform) << "trash refused" << originalPath << error;
            return error;
        }
    }
    return EEXIST;
}

int putInTrash(const QByteArray &path, TrashEntry *entry)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    if (slash < 0 || trimmed.contains('\0'))
        return ENOENT;
    const QByteArray parent = slash == 0 ? QByteArray("/") : trimmed.left(slash);
    const Descriptor folder(::open(parent.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return errno;
    return putInTrash(folder.get(), trimmed.mid(slash + 1), trimmed, entry);
}

int restoreFromTrash(const TrashEntry &entry, int folderFd, const QByteArray &name)
{
    if (!entry.isValid() || entry.name.contains('/'))
        return EINVAL;
    const Descriptor files(
        ::open(QByteArray(entry.trashFolder + "/files").constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!files.isOpen())
        return errno == ENOTDIR ? ENOENT : errno;
    struct stat status {};
    if (::fstatat(files.get(), entry.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (const int error = renameNoReplace(files.get(), entry.name, folderFd, name))
        return error;
    ::unlink(entry.infoPath().constData());
    return 0;
}

bool isInTrash(const TrashEntry &entry)
{
    struct stat status {};
    return entry.isValid() && !entry.name.contains('/') && ::lstat(entry.filePath().constData(), &status) == 0;
}

} // namespace quillmere::platform
