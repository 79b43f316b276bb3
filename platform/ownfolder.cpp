/*
 * Keeps a private folder open by descriptor and creates, lists and removes files relative to it,
 * so a later rename of the folder does not redirect them. A new file is first written without a
 * visible final name: unnamed where the system allows it, otherwise under a random hidden name.
 * publish() syncs the data and only then gives the file its name, refusing one already taken. The
 * order is open(), write() as often as needed, then publish(); whatever is not published is
 * dropped by discard(), which the destructor also calls.
 */
#include "platform/ownfolder.h"

#include "platform/descriptor.h"
#include "platform/filesystem.h"

#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

// Naming an unnamed file goes through its /proc/self/fd entry; without /proc the file gets a
// hidden name from the start and is renamed instead.
bool canNameUnnamedFiles()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// The file system makes no unnamed files (O_TMPFILE), as opposed to refusing this one.
bool isUnsupported(int error)
{
    // EISDIR is what a kernel that does not know O_TMPFILE answers, since it sees only an attempt
    // to open a folder for writing.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

QByteArray hiddenName()
{
    return QByteArrayLiteral(".quillmere-") + QByteArray::number(qint64(::getpid())) + '-' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36) + QByteArrayLiteral(".part");
}

// A fresh file under a hidden name of its own: the fd, or -1 with errno set.
int createHidden(int folderFd, int flags, QByteArray *name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = hiddenName();
        // O_EXCL makes a name clash fail with EEXIST instead of opening the other file, and only
        // that error is worth a new name. After 16 clashes errno is still EEXIST for the caller.
        const int fd = ::openat(folderFd, name->constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool isRegularFileIn(int folderFd, const char *name)
{
    struct stat status {};
    return ::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

} // namespace

OwnFolder::OwnFolder(int fd, QByteArray path)
    : m_fd(fd)
    , m_path(std::move(path))
{
}

OwnFolder::~OwnFolder()
{
    ::close(m_fd);
}

std::unique_ptr<OwnFolder> OwnFolder::open(const QByteArray &path, int *error)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    // "/a/b/" is trimmed to "/a/b" and splits into "/a" and "b"; a bare "b" gets the parent ".";
    // "/" leaves an empty name and is rejected below.
    const qsizetype slash = trimmed.lastIndexOf('/');
    const QByteArray parent = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : trimmed.left(slash);
    const QByteArray name = trimmed.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        *error = EINVAL;
        return nullptr;
    }
    // The folders above are the data folder's own, made as before; only the last name is ours.
    if (const int created = createFolderPath(parent)) {
        *error = created;
        return nullptr;
    }
    const int parentFd = ::open(parent.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
        *error = errno;
        return nullptr;
    }
    int fd = -1;
    if (::mkdirat(parentFd, name.constData(), 0777) != 0 && errno != EEXIST) {
        *error = errno;
    } else {
        // mkdirat accepts anything that already has the name, so this open decides: O_DIRECTORY
        // refuses a file and O_NOFOLLOW a link.
        fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            *error = errno;
    }
    ::close(parentFd);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    // Ownership is read from the open descriptor, not the path, so the folder checked is the very
    // one used afterwards.
    if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()) {
        *error = EPERM;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<OwnFolder>(new OwnFolder(fd, trimmed));
}

std::unique_ptr<QFile> OwnFolder::createUnnamedFile(int *error) const
{
    int fd = ::openat(m_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && isUnsupported(errno)) {
        QByteArray name;
        // Removing the name straight away gives the same result as O_TMPFILE: the data lives only
        // as long as the descriptor.
        fd = createHidden(m_fd, O_RDWR, &name);
        if (fd >= 0)
            ::unlinkat(m_fd, name.constData(), 0);
    }
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        *error = EBADF;
        ::close(fd);
        return nullptr;
    }
    return file;
}

QList<QByteArray> OwnFolder::fileNames() const
{
    QList<QByteArray> names;
    // closedir() closes the descriptor it was given, so m_fd cannot be lent to it; a fresh one
    // also starts each listing at the first entry.
    const int listFd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return names;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        // Some file systems leave the type unknown in the entry, and only then is a stat per name
        // needed.
        const bool regular =
            entry->d_type == DT_REG || (entry->d_type == DT_UNKNOWN && isRegularFileIn(m_fd, entry->d_name));
        if (regular)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

int OwnFolder::removeFile(const QByteArray &name) const
{
    // Links, folders and missing names all end here with EPERM.
    if (!isRegularFileIn(m_fd, name.constData()))
        return EPERM;
    return ::unlinkat(m_fd, name.constData(), 0) == 0 ? 0 : errno;
}

NewFile::NewFile(const OwnFolder &folder)
    : m_folder(folder)
{
}

NewFile::~NewFile()
{
    discard();
}

int NewFile::open()
{
    // Opening again abandons an unpublished file first, so its descriptor and hidden name are not
    // leaked.
    discard();
    if (canNameUnnamedFiles()) {
        m_fd = ::openat(m_folder.descriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return 0;
        if (!isUnsupported(errno))
            return errno;
    }
    m_fd = createHidden(m_folder.descriptor(), O_WRONLY, &m_tempName);
    return m_fd >= 0 ? 0 : errno;
}

int NewFile::write(const char *data, qint64 size)
{
    // The kernel may take less than asked: if 4 of 10 bytes are written, the next round starts at
    // byte 4 with 6 left.
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int NewFile::publish(const QByteArray &name)
{
    if (m_fd < 0)
        return EBADF;
    // The contents must reach the disk before the name appears; on any error the file stays open,
    // so discard() can still clean up.
    if (::fdatasync(m_fd) != 0)
        return errno;
    const int folderFd = m_folder.descriptor();
    if (m_tempName.isEmpty()) {
        // AT_SYMLINK_FOLLOW makes the link lead to the open file rather than to its /proc entry;
        // an existing name fails with EEXIST.
        if (::linkat(AT_FDCWD, descriptorPath(m_fd).constData(), folderFd, name.constData(), AT_SYMLINK_FOLLOW) != 0)
            return errno;
    } else if (::renameat2(folderFd, m_tempName.constData(), folderFd, name.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // File systems without RENAME_NOREPLACE: a hard link refuses an existing name just as well.
        if (::linkat(folderFd, m_tempName.constData(), folderFd, name.constData(), 0) != 0)
            return errno;
        ::unlinkat(folderFd, m_tempName.constData(), 0);
    }
    m_tempName.clear();
    ::close(m_fd);
    m_fd = -1;
    return 0;
}

void NewFile::discard()
{
    // After a successful publish() m_fd is -1, so the published file is left alone.
    if (m_fd < 0)
        return;
    if (!m_tempName.isEmpty())
        ::unlinkat(m_folder.descriptor(), m_tempName.constData(), 0);
    m_tempName.clear();
    ::close(m_fd);
    m_fd = -1;
}

} // namespace quillmere::platform
