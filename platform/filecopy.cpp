#include "platform/filecopy.h"

#include "platform/descriptor.h"
#include "platform/filecompare.h"

#include <QRandomGenerator>
#include <QStringBuilder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

// Linking an unnamed file needs its /proc/self/fd entry (or CAP_DAC_READ_SEARCH for
// AT_EMPTY_PATH); without /proc the copy falls back to a hidden temporary name.
bool canLinkUnnamedFiles()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// Naming an unnamed file straight from its descriptor spares the kernel a walk through /proc;
// older kernels allow it only with CAP_DAC_READ_SEARCH, which is found out once.
std::atomic<bool> linkByDescriptor{true};

const QByteArray StagingPrefix = QByteArrayLiteral(".quillmere-");
const QByteArray StagingSuffix = QByteArrayLiteral(".part");

// ".quillmere-<pid>-<random>.part": short and independent of the file's own name, so it fits
// even beside a 255-byte name; the process id tells a later run whether its writer still runs.
QByteArray hiddenTemporaryName()
{
    return StagingPrefix + QByteArray::number(qint64(::getpid())) + '-' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36) + StagingSuffix;
}

// The name a copy takes before it swaps places with the file it replaces, which then carries it
// until the trash takes it. Unlike the staging name, a later run's clean-up never removes it:
// after a kill it may hold the user's old file.
QByteArray replacedFileName()
{
    return StagingPrefix + QByteArrayLiteral("replaced-") + QByteArray::number(qint64(::getpid())) + '-' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

bool consistsOf(const QByteArray &bytes, bool lettersToo)
{
    return !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [lettersToo](char c) {
        return (c >= '0' && c <= '9') || (lettersToo && c >= 'a' && c <= 'z');
    });
}

// The writer's process id of a staging file name, or 0 for any other name.
pid_t stagingWriter(const QByteArray &name)
{
    if (!name.startsWith(StagingPrefix) || !name.endsWith(StagingSuffix))
        return 0;
    const QByteArray middle = name.mid(StagingPrefix.size(), name.size() - StagingPrefix.size() - StagingSuffix.size());
    const qsizetype dash = middle.indexOf('-');
    const QByteArray pidText = middle.left(dash);
    if (dash < 0 || !consistsOf(pidText, false) || !consistsOf(middle.mid(dash + 1), true))
        return 0;
    bool ok = false;
    const qint64 pid = pidText.toLongLong(&ok);
    return ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

bool processRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Reads until `remaining` bytes are copied; the source ending before that is a change.
int copyByReadWrite(int in, int out, off_t remaining, const StagedCopy::ByteCounter &counter)
{
    static constexpr ssize_t BufferSize = ssize_t{256} * 1024;
    std::unique_ptr<char[]> buffer(new char[BufferSize]);
    while (remaining > 0) {
        const ssize_t got = ::read(in, buffer.get(), size_t(std::min<off_t>(BufferSize, remaining)));
        if (got == 0)
            return ChangedWhileCopied;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (!writeAll(out, buffer.get(), got))
            return errno;
        remaining -= got;
        if (counter)
            counter(got);
    }
    return 0;
}

bool isUnsupported(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// The kernel copies without passing the data through user space: copy_file_range (which may
// share blocks on file systems that can), sendfile where the two files lie on different file
// systems, plain reads and writes as the last resort. Each continues from the shared file
// offsets, so switching part-way is safe. Exactly expectedSize bytes are copied, the size fstat
// gave before the copy: the source ending earlier is ChangedWhileCopied, and bytes beyond it
// show as a new size in the fstat after the copy.
int copyContents(int in, int out, off_t expectedSize, const StagedCopy::ByteCounter &counter)
{
    // Small enough that the progress of a large file moves a few times a second.
    static constexpr off_t Chunk = off_t(64) << 20;
    bool tryRange = true;
    bool trySendfile = true;
    off_t copied = 0;
    while (copied < expectedSize && (tryRange || trySendfile)) {
        const auto length = size_t(std::min(Chunk, expectedSize - copied));
        const ssize_t moved =
            tryRange ? ::copy_file_range(in, nullptr, out, nullptr, length, 0) : ::sendfile(out, in, nullptr, length);
        if (moved > 0) {
            copied += moved;
            if (counter)
                counter(moved);
            continue;
        }
        if (moved == 0) {
            // Some file systems answer a file that claims data with nothing at its very start;
            // reading it is then the only way. Later, nothing means the file got shorter.
            if (copied == 0)
                break;
            return ChangedWhileCopied;
        }
        if (errno == EINTR)
            continue;
        if (!isUnsupported(errno))
            return errno;
        if (tryRange)
            tryRange = false;
        else
            trySendfile = false;
    }
    if (copied == expectedSize)
        return 0;
    return copyByReadWrite(in, out, expectedSize - copied, counter);
}

// The special bits are kept only when the copy has the source's owner and group (keptModeBits);
// the common case asks nothing more of the kernel.
mode_t copiedMode(int out, const struct stat &source)
{
    const mode_t mode = source.st_mode & 07777;
    if ((mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0)
        return mode;
    struct stat copy {};
    if (::fstat(out, &copy) != 0)
        return mode & 0777;
    return keptModeBits(mode, source.st_uid, source.st_gid, copy.st_uid, copy.st_gid);
}

bool isCopiedAttribute(const char *name)
{
    // User attributes and the POSIX ACLs; security and trusted ones belong to the system.
    return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, "system.posix_acl_access") == 0;
}

using AttributeRead = ssize_t (*)(int fd, const char *name, void *buffer, size_t size);

ssize_t listAttributes(int fd, const char *, void *buffer, size_t size)
{
    return ::flistxattr(fd, static_cast<char *>(buffer), size);
}

ssize_t getAttribute(int fd, const char *name, void *buffer, size_t size)
{
    return ::fgetxattr(fd, name, buffer, size);
}

// The names (read = listAttributes) or one value; false when they cannot be read.
bool attributeBytes(AttributeRead read, int fd, const char *name, QByteArray *bytes)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = read(fd, name, nullptr, 0);
        if (size < 0)
            return false;
        bytes->resize(size);
        const ssize_t got = size == 0 ? 0 : read(fd, name, bytes->data(), size_t(size));
        if (got >= 0) {
            bytes->truncate(got);
            return true;
        }
        if (errno != ERANGE) // ERANGE: it grew meanwhile
            return false;
    }
    return false;
}

// Extended attributes travel where both file systems have them; a file whose attributes cannot
// be copied has still arrived, so nothing here fails the copy. Whether any was written: an ACL
// sets permission bits of its own.
bool copyExtendedAttributes(int in, int out)
{
    QByteArray names;
    if (!attributeBytes(listAttributes, in, nullptr, &names))
        return false;
    bool written = false;
    for (qsizetype at = 0; at < names.size();) {
        const char *name = names.constData() + at;
        at += qsizetype(std::strlen(name)) + 1;
        QByteArray value;
        if (isCopiedAttribute(name) && attributeBytes(getAttribute, in, name, &value) &&
            ::fsetxattr(out, name, value.constData(), size_t(value.size()), 0) == 0)
            written = true;
    }
    return written;
}

// The process's umask, read once from /proc (umask() itself would change it for a moment under
// the other threads; nothing in these programs changes it); -1 where it cannot be read.
int processUmask()
{
    static const int mask = [] {
        std::FILE *status = std::fopen("/proc/self/status", "re");
        if (!status)
            return -1;
        int found = -1;
        char line[256];
        unsigned value = 0;
        while (found < 0 && std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &value) == 1)
                found = int(value & 0777);
        }
        std::fclose(status);
        return found;
    }();
    return mask;
}

// Whether a copy's permission bits are given when it is made or set once its bytes are in.
enum class PermissionBits { Given, ToSet };

// The mode an unnamed copy is made with. The source's own bits where making the file gives
// exactly those (the umask takes none of them and no default ACL of the folder decides instead),
// so the copy needs no chmod, as with cp; the owner must be able to write, since its attributes
// are set while it is open, and special bits always wait for the owner to be settled. Otherwise
// 0600, which nobody else can read, and the bits come later.
mode_t creationMode(const struct stat &source, const Folder &folder, PermissionBits *bits)
{
    const mode_t mode = source.st_mode & 07777;
    const int mask = processUmask();
    const bool given = (mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0 && (mode & S_IWUSR) != 0 && mask >= 0 &&
                       (mode & mode_t(mask)) == 0 && !folder.givesDefaultAcl();
    *bits = given ? PermissionBits::Given : PermissionBits::ToSet;
    return given ? mode : 0600;
}

int copyMetadata(int out, const struct stat &source, const Folder &folder, PermissionBits bits)
{
    // Run as root, the copy keeps its owner and group, as cp -p does: files merged by an
    // administrator stay their users'. A file system without owners refuses, which is no failure.
    // Root's own files already have the owner and group a new file gets.
    const bool ownerRight = source.st_uid == 0 && source.st_gid == folder.groupOfNewFiles();
    if (runsAsRoot() && !ownerRight && ::fchown(out, source.st_uid, source.st_gid) != 0 && errno != EPERM &&
        errno != EINVAL && errno != EOPNOTSUPP)
        return errno;
    if (bits == PermissionBits::ToSet && ::fchmod(out, copiedMode(out, source)) != 0)
        return errno;
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(out, times) != 0)
        return errno;
    return 0;
}

class SourceFile final
{
public:
    ~SourceFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    struct stat status {}; // as looked at once opened, or (asSeen) as its listing saw it
    bool asSeen = false;
    // When this copy first opened the file (the coarse real-time clock, ns): a change since then
    // has a later ctime, and an access time since then may be this copy's own read.
    std::optional<qint64> readSinceNs;
};

// A file changed after its listing saw it and before it was opened: not the file seen, yet
// nothing changed during its copy, which is made again from the file as it now is. Never
// returned by stage().
constexpr int ChangedBeforeOpened = -100;

// The largest file copied as its listing saw it. One that turns out changed is copied twice,
// so the bytes copied in vain stay few; for a larger file the look of its own costs little.
constexpr qint64 LargestCopiedAsSeen = qint64(1) << 20;

bool copiedAsSeen(const SeenSource &seen)
{
    const FileState &state = seen.status.state;
    return state.identity.valid && state.identity == seen.identity && state.size >= 0 &&
           state.size <= LargestCopiedAsSeen;
}

qint64 coarseNowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return nanosecondsOf(now);
}

// A regular file with the status its listing read.
struct stat statusAsSeen(const SeenStatus &seen)
{
    struct stat status {};
    status.st_dev = dev_t(seen.state.identity.device);
    status.st_ino = ino_t(seen.state.identity.inode);
    status.st_mode = S_IFREG | mode_t(seen.mode & 07777);
    status.st_size = off_t(seen.state.size);
    status.st_atim = timespecOf(seen.accessedNs);
    status.st_mtim = timespecOf(seen.state.modifiedNs);
    status.st_ctim = timespecOf(seen.state.changedNs);
    return status;
}

// Why a regular file's name could not be opened without following a link: a link stands there
// now, of another user (never followed) or one the plan did not see.
int linkInPlaceOfFile(const Folder &folder, const QByteArray &name)
{
    const NameStatus status = folder.statusOf(name);
    if (status.isLink && !linkOwnerTrusted(status.owner))
        return SourceLinkOfAnotherUser;
    return status.isLink ? ChangedWhileCopied : ELOOP;
}

// How to open the name: through a link only if it is one the runner may follow and it leads to a
// regular file. 0 or why not.
int lookAtSource(const Folder &folder, const QByteArray &name, SourceName *kind)
{
    struct stat status {};
    if (::fstatat(folder.descriptor(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    *kind = SourceName::File;
    if (S_ISLNK(status.st_mode)) {
        if (!linkOwnerTrusted(status.st_uid))
            return SourceLinkOfAnotherUser;
        if (::fstatat(folder.descriptor(), name.constData(), &status, 0) != 0)
            return errno;
        *kind = SourceName::TrustedLink;
    }
    return S_ISREG(status.st_mode) ? 0 : NotARegularFile;
}

// O_NONBLOCK: should a FIFO have been put in the file's place meanwhile, opening does not hang;
// its status then rejects it. A name seen as a file is never opened through a link.
int openName(const Folder &folder, const QByteArray &name, SourceName kind, SourceFile &source)
{
    const int noFollow = kind == SourceName::File ? O_NOFOLLOW : 0;
    source.fd =
        ::openat(folder.descriptor(), name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow);
    if (source.fd < 0)
        return errno == ELOOP && noFollow ? linkInPlaceOfFile(folder, name) : errno;
    return 0;
}

int openSource(const Folder &folder, const QByteArray &name, const SeenSource *seen, SourceFile &source)
{
    // A FIFO or device is never opened: its open alone may block or act. A caller that has just
    // seen a regular file spares the look.
    SourceName kind = seen ? seen->name : SourceName::File;
    if (!seen) {
        if (const int error = lookAtSource(folder, name, &kind))
            return error;
    }
    if (const int error = openName(folder, name, kind, source))
        return error;
    if (::fstat(source.fd, &source.status) != 0)
        return errno;
    if (!S_ISREG(source.status.st_mode))
        return NotARegularFile;
    // Another file put under the name since it was seen is not the one planned.
    if (seen && seen->identity.valid &&
        !(seen->identity == FileIdentity{quint64(source.status.st_dev), quint64(source.status.st_ino), true}))
        return ChangedWhileCopied;
    return 0;
}

// The source after its bytes are copied: the same size and neither time touched, or the copy
// does not stand for one state of the file.
int sourceUnchanged(const SourceFile &source, FileState *after)
{
    struct stat status {};
    if (::fstat(source.fd, &status) != 0)
        return errno;
    *after = fileStateOf(status);
    const FileState before = fileStateOf(source.status);
    return *after == before ? 0 : ChangedWhileCopied;
}

// The last access before this copy read the file: the status's own unless it may come from that
// read (it is not older than the first open); then the one the listing saw.
void keepAccessBeforeRead(SourceFile &source, const SeenSource *seen)
{
    if (seen && source.readSinceNs && nanosecondsOf(source.status.st_atim) >= *source.readSinceNs)
        source.status.st_atim = timespecOf(seen->status.accessedNs);
}

// sourceUnchanged for a file taken as its listing saw it, also after a failed copy (whose cause may be
// that the file is not the one seen): 0 when it is the file seen, unchanged, which then has its
// status as it is now (its ctime shows that neither its owner nor its mode changed). A file of
// another kind or another file than the one seen fails as a look at it after opening would have
// failed it; one changed since it was opened is ChangedWhileCopied, one changed only before is
// ChangedBeforeOpened.
int sourceAsSeen(SourceFile &source, const SeenSource &seen, FileState *after)
{
    struct stat status {};
    if (::fstat(source.fd, &status) != 0)
        return errno;
    *after = fileStateOf(status);
    if (!S_ISREG(status.st_mode))
        return NotARegularFile;
    if (!(after->identity == seen.status.state.identity))
        return ChangedWhileCopied;
    if (*after != seen.status.state)
        return after->changedNs < *source.readSinceNs ? ChangedBeforeOpened : ChangedWhileCopied;
    source.status = status;
    source.asSeen = false;
    keepAccessBeforeRead(source, &seen);
    return 0;
}

// The copy as the disk holds it, against the source: flushed first, and its cached pages dropped
// where the file system allows, so the bytes compared are the ones read back rather than the
// ones just written from memory.
int readBack(const SourceFile &source, int copy, const StageOptions &options)
{
    if (options.onVerifying)
        options.onVerifying();
    if (::fdatasync(copy) != 0)
        return errno;
    ::posix_fadvise(copy, 0, 0, POSIX_FADV_DONTNEED);
    Sameness sameness = Sameness::Different;
    if (const int error = compareOpenFiles(source.fd, copy, &sameness))
        return error;
    if (sameness == Sameness::Identical)
        return 0;
    // A source that moved while it was read back explains the difference better than the disk.
    FileState now;
    return sourceUnchanged(source, &now) == 0 ? CopyMismatch : ChangedWhileCopied;
}

// A folder is never replaced by a file, nor a file that has no write permission bit at all.
int replaceableTarget(const Folder &folder, const QByteArray &name)
{
    const NameStatus existing = folder.statusOf(name);
    if (!existing.exists())
        return 0;
    if (existing.isFolder)
        return EISDIR;
    if (existing.isRegular && !existing.writable)
        return EACCES;
    return 0;
}

bool usableName(const QByteArray &name)
{
    return !name.isEmpty() && !name.contains('\0') && !name.contains('/');
}

int splitPath(const QByteArray &path, QByteArray *folder, QByteArray *name)
{
    const qsizetype slash = path.lastIndexOf('/');
    *folder = slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
    *name = path.mid(slash + 1);
    return usableName(*name) ? 0 : ENOENT;
}

} // namespace

bool canCreateFilesIn(const Folder &folder, bool *unnamedFiles)
{
    if (unnamedFiles)
        *unnamedFiles = false;
    int fd = ::openat(folder.descriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        if (unnamedFiles)
            *unnamedFiles = canLinkUnnamedFiles();
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    // No unnamed files here: a name of our own, made with O_EXCL, is the only one ever removed.
    for (;;) {
        const QByteArray probe = hiddenTemporaryName();
        fd = ::openat(folder.descriptor(), probe.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlinkat(folder.descriptor(), probe.constData(), 0);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

int removeStaleStagingFiles(const Folder &folder)
{
    const int folderFd = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    DIR *listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    while (const struct dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        const pid_t writer = stagingWriter(name);
        if (writer == 0 || processRuns(writer))
            continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
            ::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

StagedCopy::~StagedCopy()
{
    discard();
}

int StagedCopy::stage(const Folder &sourceFolder, const QByteArray &sourceName, const Folder &targetFolder,
                      const StageOptions &options, const SeenSource *seen)
{
    if (!usableName(sourceName)) {
        discard();
        return ENOENT;
    }
    const SourceLook look = seen && copiedAsSeen(*seen) ? SourceLook::AsSeen : SourceLook::Opened;
    std::optional<qint64> readSinceNs;
    int error = stageOnce(sourceFolder, sourceName, targetFolder, options, seen, look, readSinceNs);
    if (error == ChangedBeforeOpened)
        error = stageOnce(sourceFolder, sourceName, targetFolder, options, seen, SourceLook::Opened, readSinceNs);
    return error;
}

int StagedCopy::stageOnce(const Folder &sourceFolder, const QByteArray &sourceName, const Folder &targetFolder,
                          const StageOptions &options, const SeenSource *seen, SourceLook look,
                          std::optional<qint64> &readSinceNs)
{
    discard();
    m_sourceState = {};
    SourceFile source;
    if (look == SourceLook::AsSeen) {
        readSinceNs = coarseNowNs();
        if (const int error = openName(sourceFolder, sourceName, seen->name, source))
            return error;
        source.status = statusAsSeen(seen->status);
        source.asSeen = true;
    } else if (const int error = openSource(sourceFolder, sourceName, seen, source)) {
        return error;
    }
    source.readSinceNs = readSinceNs;
    if (!source.asSeen)
        keepAccessBeforeRead(source, seen);

    m_folder = &targetFolder;
    const int folderFd = targetFolder.descriptor();
    // Reading back needs the staged file open for reading too.
    const int access = options.verification == Verification::ReadBack ? O_RDWR : O_WRONLY;
    PermissionBits bits = PermissionBits::ToSet;
    if (canLinkUnnamedFiles()) {
        m_fd =
            ::openat(folderFd, ".", O_TMPFILE | access | O_CLOEXEC, creationMode(source.status, targetFolder, &bits));
        if (m_fd < 0)
            bits = PermissionBits::ToSet;
        if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    while (m_fd < 0) {
        m_tempName = hiddenTemporaryName();
        m_fd = ::openat(folderFd, m_tempName.constData(), O_CREAT | O_EXCL | access | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST) {
            const int error = errno;
            m_tempName.clear();
            return error;
        }
    }

    m_size = source.status.st_size;
    // A small file taken as seen is counted once it is proved.
    int error = copyContents(source.fd, m_fd, source.status.st_size, source.asSeen ? nullptr : options.counter);
    // A request only: where the file system cannot take it, the bytes go out later all the same.
    if (!error && options.writeOut == WriteOut::Started)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (source.asSeen) {
        FileState after;
        if (const int state = sourceAsSeen(source, *seen, &after); state || !error) {
            error = state;
            m_sourceState = after;
        }
        if (!error && options.counter && m_size > 0)
            options.counter(m_size);
    } else if (!error) {
        error = sourceUnchanged(source, &m_sourceState);
    }
    if (!error) {
        if (copyExtendedAttributes(source.fd, m_fd))
            bits = PermissionBits::ToSet;
        error = copyMetadata(m_fd, source.status, targetFolder, bits);
    }
    if (!error && options.verification == Verification::ReadBack) {
        error = readBack(source, m_fd, options);
        m_verified = error == 0;
    }
    if (error)
        discard();
    return error;
}

int StagedCopy::publishNew(const QByteArray &name)
{
    if (m_fd < 0)
        return EBADF;
    if (!usableName(name))
        return ENOENT;
    const int error = m_tempName.isEmpty() ? linkInto(name) : renameNoReplace(name);
    if (!error)
        published();
    return error;
}

int StagedCopy::publishReplacing(const QByteArray &name)
{
    if (m_fd < 0)
        return EBADF;
    if (!usableName(name))
        return ENOENT;
    if (m_tempName.isEmpty()) {
        // Usually nothing holds the name yet, and one link finishes the copy.
        const int error = linkInto(name);
        if (error != EEXIST) {
            if (!error)
                published();
            return error;
        }
    }
    if (const int error = replaceableTarget(*m_folder, name))
        return error;
    // Give the data a hidden name first; the rename then replaces the old file in one step.
    if (m_tempName.isEmpty()) {
        if (const int error = takeFreshName(hiddenTemporaryName))
            return error;
    }
    const int folderFd = m_folder->descriptor();
    if (::renameat(folderFd, m_tempName.constData(), folderFd, name.constData()) != 0)
        return errno;
    m_tempName.clear();
    published();
    return 0;
}

int StagedCopy::publishKeepingReplaced(const QByteArray &name, ReplacedFile *replaced)
{
    *replaced = {};
    if (m_fd < 0)
        return EBADF;
    if (!usableName(name))
        return ENOENT;
    // Usually nothing holds the name yet, and the copy simply takes it.
    const int error = m_tempName.isEmpty() ? linkInto(name) : renameNoReplace(name);
    if (error != EEXIST) {
        if (!error)
            published();
        return error;
    }
    if (const int refusal = replaceableTarget(*m_folder, name))
        return refusal;
    if (const int error = takeFreshName(replacedFileName))
        return error;
    QByteArray oldFileName;
    if (const int swapError = swapWithReplaced(name, &oldFileName))
        return swapError;
    const int folderFd = m_folder->descriptor();
    struct stat old {};
    if (::fstatat(folderFd, oldFileName.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0)
        replaced->identity = {quint64(old.st_dev), quint64(old.st_ino), true};
    const int trashError = putInTrash(folderFd, oldFileName, m_folder->pathOf(name), &replaced->entry);
    if (!trashError) {
        m_tempName.clear();
        published();
        return 0;
    }
    // Put the old file back under its name; the copy is dropped.
    if (oldFileName == m_tempName) {
        if (::renameat2(folderFd, m_tempName.constData(), folderFd, name.constData(), RENAME_EXCHANGE) != 0) {
            // The hidden name still holds the old file: discard() must not remove it. It stays
            // under that name, which no clean-up removes, and the copy keeps the final name.
            m_tempName.clear();
        }
    } else {
        ::renameat(folderFd, oldFileName.constData(), folderFd, name.constData());
        m_tempName.clear();
    }
    *replaced = {};
    return trashError;
}

// Gives the staged copy (unnamed, or under m_tempName) the hidden name `name`, never over anything.
int StagedCopy::renameStaged(const QByteArray &name)
{
    if (m_tempName.isEmpty())
        return linkInto(name);
    const int folderFd = m_folder->descriptor();
    if (::renameat2(folderFd, m_tempName.constData(), folderFd, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(folderFd, m_tempName.constData(), folderFd, name.constData(), 0) != 0)
        return errno;
    ::unlinkat(folderFd, m_tempName.constData(), 0);
    return 0;
}

// The staged data under a name of the kind makeName makes, drawn again while one is taken.
int StagedCopy::takeFreshName(QByteArray (*makeName)())
{
    for (;;) {
        const QByteArray name = makeName();
        const int error = renameStaged(name);
        if (!error) {
            m_tempName = name;
            return 0;
        }
        if (error != EEXIST)
            return error;
    }
}

// The copy (under m_tempName) takes `name`; *oldFileName is where the file it replaced is now.
int StagedCopy::swapWithReplaced(const QByteArray &name, QByteArray *oldFileName)
{
    const int folderFd = m_folder->descriptor();
    if (::renameat2(folderFd, m_tempName.constData(), folderFd, name.constData(), RENAME_EXCHANGE) == 0) {
        *oldFileName = m_tempName;
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // No exchange here: the old file gets a second name first, then the copy is renamed over the
    // first one. Either name holds a file at every moment.
    for (;;) {
        const QByteArray second = replacedFileName();
        if (::linkat(folderFd, name.constData(), folderFd, second.constData(), 0) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (::renameat(folderFd, m_tempName.constData(), folderFd, name.constData()) != 0) {
            const int error = errno;
            ::unlinkat(folderFd, second.constData(), 0);
            return error;
        }
        m_tempName.clear(); // the copy's only name is now the final one
        *oldFileName = second;
        return 0;
    }
}

void StagedCopy::discard()
{
    m_verified = false;
    if (!m_tempName.isEmpty()) {
        ::unlinkat(m_folder->descriptor(), m_tempName.constData(), 0);
        m_tempName.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_folder = nullptr;
}

int StagedCopy::linkInto(const QByteArray &name)
{
    if (linkByDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(m_fd, "", m_folder->descriptor(), name.constData(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL)
            return errno;
        linkByDescriptor.store(false, std::memory_order_relaxed);
    }
    if (::linkat(AT_FDCWD, descriptorPath(m_fd).constData(), m_folder->descriptor(), name.constData(),
                 AT_SYMLINK_FOLLOW) != 0)
        return errno;
    return 0;
}

int StagedCopy::renameNoReplace(const QByteArray &name)
{
    const int folderFd = m_folder->descriptor();
    if (::renameat2(folderFd, m_tempName.constData(), folderFd, name.constData(), RENAME_NOREPLACE) == 0) {
        m_tempName.clear();
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name just as well.
    if (::linkat(folderFd, m_tempName.constData(), folderFd, name.constData(), 0) != 0)
        return errno;
    ::unlinkat(folderFd, m_tempName.constData(), 0);
    m_tempName.clear();
    return 0;
}

void StagedCopy::published()
{
    struct stat status {};
    m_publishedState = ::fstat(m_fd, &status) == 0 ? fileStateOf(status) : FileState{};
    ::close(m_fd);
    m_fd = -1;
    m_folder = nullptr;
}

int copyFileExact(const QByteArray &sourcePath, const QByteArray &targetPath, ExistingTarget existing)
{
    QByteArray sourceFolderPath, sourceName, targetFolderPath, targetName;
    if (splitPath(sourcePath, &sourceFolderPath, &sourceName) || splitPath(targetPath, &targetFolderPath, &targetName))
        return ENOENT;
    int error = 0;
    const std::shared_ptr<Folder> sourceFolder = Folder::open(sourceFolderPath, FolderAccess::List, &error);
    if (!sourceFolder)
        return error;
    const std::shared_ptr<Folder> targetFolder = Folder::open(targetFolderPath, FolderAccess::Write, &error);
    if (!targetFolder)
        return error;
    StagedCopy copy;
    if (const int stageError = copy.stage(*sourceFolder, sourceName, *targetFolder))
        return stageError;
    return existing == ExistingTarget::Replace ? copy.publishReplacing(targetName) : copy.publishNew(targetName);
}

} // namespace quillmere::platform
