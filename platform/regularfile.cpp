/*
 * Reads a small file whole, and answers questions about a path before a caller reads or writes
 * there. Each entry point turns the path into native bytes and refuses an empty one, or one with a
 * NUL byte, which the system calls would cut short. The read checks the descriptor it has opened,
 * so type and size belong to the very file it reads. The other checks go by path, so their answer
 * can be out of date when the caller acts on it.
 */
#include "platform/regularfile.h"

#include "platform/descriptor.h"
#include "platform/filesystem.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

RegularFileRead failed(RegularFileStatus status, int error)
{
    RegularFileRead result;
    result.status = status;
    result.error = error;
    return result;
}

// What the caller tells the user for a thing that is no file: a folder says so, anything else
// (FIFO, device, socket) is "no such device".
int notRegularError(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : ENXIO;
}

} // namespace

RegularFileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || native.contains('\0'))
        return failed(RegularFileStatus::Missing, ENOENT);
    // O_NONBLOCK lets a FIFO without a writer open at once, so the type check below is reached;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return failed(errno == ENOENT ? RegularFileStatus::Missing : RegularFileStatus::Failed, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return failed(RegularFileStatus::Failed, errno);
    if (!S_ISREG(info.st_mode))
        return failed(RegularFileStatus::NotRegular, notRegularError(info.st_mode));
    if (maxBytes >= 0 && info.st_size > maxBytes)
        return failed(RegularFileStatus::TooLarge, EFBIG);

    RegularFileRead result;
    // Only a first guess at the room needed: the loop reads until read gives 0, whatever size was
    // measured.
    result.bytes.reserve(qsizetype(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(RegularFileStatus::Failed, errno);
        if (got == 0)
            break;
        // At most one buffer is read past the limit: with maxBytes 100000, a file that grew from
        // 90000 to 200000 gives 65536, then 131072 bytes with full reads, and is given up there.
        result.bytes.append(buffer, qsizetype(got));
        // The file may have grown since it was measured.
        if (maxBytes >= 0 && result.bytes.size() > maxBytes)
            return failed(RegularFileStatus::TooLarge, EFBIG);
    }
    result.status = RegularFileStatus::Ok;
    return result;
}

bool isRegularFileOrAbsent(const QString &path)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || native.contains('\0'))
        return false;
    struct stat info {};
    // A link whose target is gone also gives ENOENT and counts as absent; other errors, such as
    // EACCES, give false.
    if (::stat(native.constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

bool isWritableRegularFile(const QString &path)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || native.contains('\0'))
        return false;
    struct stat info {};
    return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(native.constData(), W_OK) == 0;
}

bool canCreateFileIn(const QString &folder)
{
    const QByteArray native = nativePath(folder);
    if (native.isEmpty() || native.contains('\0'))
        return false;
#ifdef O_TMPFILE
    const int unnamed = ::open(native.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        ::close(unnamed);
        return true;
    }
    // Only a file system without unnamed files gets the named probe; a refusal is the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
#endif
    // Only a name already taken earns another try; O_EXCL makes sure the file unlinked below is
    // the one made here.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray name = native + "/.probe-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(name.constData());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace quillmere::platform
