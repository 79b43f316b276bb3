#include "platform/filecompare.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

// Large enough that reading two files in turn costs few seeks on a rotating disk, small enough
// that each copying thread can keep a pair.
constexpr qint64 BlockSize = qint64(1) << 20;

// The calling thread's two blocks, made at its first comparison and kept for its life.
char *threadBlock(int which)
{
    thread_local std::unique_ptr<char[]> blocks[2];
    if (!blocks[which])
        blocks[which].reset(new char[BlockSize]);
    return blocks[which].get();
}

// Fills `length` bytes from `offset`; fewer only where the file ends. -1 with errno on failure.
qint64 readBlock(int fd, char *buffer, qint64 length, qint64 offset)
{
    qint64 got = 0;
    while (got < length) {
        const ssize_t now = ::pread(fd, buffer + got, size_t(length - got), off_t(offset + got));
        if (now == 0)
            break;
        if (now < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        got += now;
    }
    return got;
}

class OpenFile final
{
public:
    OpenFile() = default;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Q_DISABLE_COPY_MOVE(OpenFile)
    int fd = -1;
};

// A regular file at the name, reached through a link only of the runner or root. O_NONBLOCK:
// a FIFO put in its place meanwhile does not hang the open, and fstat then refuses it.
int openRegular(int folderFd, const QByteArray &name, int foreignLinkError, OpenFile &file)
{
    struct stat status {};
    if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    int noFollow = O_NOFOLLOW;
    if (S_ISLNK(status.st_mode)) {
        if (!linkOwnerTrusted(status.st_uid))
            return foreignLinkError;
        if (::fstatat(folderFd, name.constData(), &status, 0) != 0)
            return errno;
        noFollow = 0;
    }
    if (!S_ISREG(status.st_mode))
        return NotARegularFile;
    file.fd = ::openat(folderFd, name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow);
    if (file.fd < 0)
        return errno == ELOOP ? ChangedWhileCopied : errno;
    if (::fstat(file.fd, &status) != 0)
        return errno;
    return S_ISREG(status.st_mode) ? 0 : NotARegularFile;
}

int splitPath(const QByteArray &path, QByteArray *folder, QByteArray *name)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || slash == path.size() - 1)
        return ENOENT;
    *folder = slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
    *name = path.mid(slash + 1);
    return 0;
}

} // namespace

int compareOpenFiles(int firstFd, int secondFd, Sameness *sameness, ComparedFiles *compared)
{
    *sameness = Sameness::Different;
    struct stat firstBefore {
    }, secondBefore{};
    if (::fstat(firstFd, &firstBefore) != 0 || ::fstat(secondFd, &secondBefore) != 0)
        return errno;
    if (compared)
        *compared = {fileStateOf(firstBefore), fileStateOf(secondBefore)};
    if (firstBefore.st_size != secondBefore.st_size)
        return 0;
    const qint64 size = firstBefore.st_size;
    // The kernel reads further ahead for files read from start to end.
    ::posix_fadvise(firstFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(secondFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    char *const first = threadBlock(0);
    char *const second = threadBlock(1);
    for (qint64 offset = 0; offset < size; offset += BlockSize) {
        const qint64 length = qMin(BlockSize, size - offset);
        const qint64 firstGot = readBlock(firstFd, first, length, offset);
        if (firstGot < 0)
            return errno;
        const qint64 secondGot = readBlock(secondFd, second, length, offset);
        if (secondGot < 0)
            return errno;
        // A file that ended early has changed since its fstat.
        if (firstGot != length || secondGot != length || std::memcmp(first, second, size_t(length)) != 0)
            return 0;
    }
    // Bytes read from two states of a file prove nothing: either one touched counts as different.
    struct stat firstAfter {
    }, secondAfter{};
    if (::fstat(firstFd, &firstAfter) != 0 || ::fstat(secondFd, &secondAfter) != 0)
        return errno;
    if (fileStateOf(firstAfter) == fileStateOf(firstBefore) && fileStateOf(secondAfter) == fileStateOf(secondBefore))
        *sameness = Sameness::Identical;
    return 0;
}

int compareFiles(const Folder &firstFolder, const QByteArray &firstName, const Folder &secondFolder,
                 const QByteArray &secondName, Sameness *sameness, ComparedFiles *compared)
{
    *sameness = Sameness::Different;
    OpenFile first, second;
    if (const int error = openRegular(firstFolder.descriptor(), firstName, SourceLinkOfAnotherUser, first))
        return error;
    if (const int error = openRegular(secondFolder.descriptor(), secondName, LinkOfAnotherUser, second))
        return error;
    return compareOpenFiles(first.fd, second.fd, sameness, compared);
}

int compareFilesAt(const QByteArray &firstPath, const QByteArray &secondPath, Sameness *sameness,
                   ComparedFiles *compared)
{
    *sameness = Sameness::Different;
    QByteArray firstFolderPath, firstName, secondFolderPath, secondName;
    if (splitPath(firstPath, &firstFolderPath, &firstName) || splitPath(secondPath, &secondFolderPath, &secondName))
        return ENOENT;
    int error = 0;
    const std::shared_ptr<Folder> firstFolder = Folder::open(firstFolderPath, FolderAccess::List, &error);
    if (!firstFolder)
        return error;
    const std::shared_ptr<Folder> secondFolder = Folder::open(secondFolderPath, FolderAccess::List, &error);
    if (!secondFolder)
        return error;
    return compareFiles(*firstFolder, firstName, *secondFolder, secondName, sameness, compared);
}

} // namespace quillmere::platform
