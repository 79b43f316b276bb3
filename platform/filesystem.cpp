/*
 * Answers questions about paths in the bytes the kernel takes: which object a path leads to,
 * whether it is a folder, and whether its length and characters are acceptable. It also creates
 * folders with their missing parents. Nothing is kept between calls, so each answer describes only
 * the moment it was taken. Empty paths and paths with a NUL are turned away before stat, mkdir or
 * realpath, and failures come back as errno values, invalid identities, empty lists or false.
 */
#include "platform/filesystem.h"

#include "platform/trailingslash.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

// A NUL inside the bytes would silently cut the path short in every system call.
bool reachable(const QByteArray &path)
{
    return !path.isEmpty() && !path.contains('\0');
}

FileIdentity identityFrom(const struct stat &status)
{
    return {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino), true};
}

// Expects no trailing slash: "/a/b" gives "/a", while "/a" gives "/", where the ancestor walk
// ends.
QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// One folder; an existing folder counts as success. 0 or errno.
int createFolder(const QByteArray &path)
{
    if (!reachable(path))
        return ENOENT;
    if (::mkdir(path.constData(), 0777) == 0)
        return 0;
    // Saved at once, because the stat inside isFolder() may overwrite errno.
    const int error = errno;
    if (error == EEXIST && isFolder(path))
        return 0;
    return error;
}

} // namespace

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString displayPath(const QByteArray &path)
{
    return QFile::decodeName(path);
}

FileIdentity identityOf(const QByteArray &path)
{
    struct stat status {};
    if (!reachable(path) || ::stat(path.constData(), &status) != 0)
        return {};
    return identityFrom(status);
}

// Links are resolved first, so the walk climbs the real folders, from the object itself up to "/".
// An ancestor that cannot be examined is skipped; a path that does not resolve gives an empty
// list.
std::vector<FileIdentity> selfAndAncestorIdentities(const QByteArray &path)
{
    std::vector<FileIdentity> identities;
    if (!reachable(path))
        return identities;
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return identities;
    QByteArray current(resolved);
    std::free(resolved);
    for (;;) {
        const FileIdentity identity = identityOf(current);
        if (identity.valid)
            identities.push_back(identity);
        if (current == "/")
            break;
        current = parentOf(current);
    }
    return identities;
}

bool isFolder(const QByteArray &path)
{
    struct stat status {};
    return reachable(path) && ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

FileIdentity folderIdentityOf(const QByteArray &path)
{
    struct stat status {};
    if (!reachable(path) || ::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return identityFrom(status);
}

int createFolderPath(const QByteArray &path)
{
    if (!reachable(path))
        return ENOENT;
    if (isFolder(path))
        return 0;
    const QByteArray trimmed = withoutTrailingSlashes(path);
    const qsizetype slash = trimmed.lastIndexOf('/');
    // For "/a/b/c" the call first ensures "/a/b"; "/a" and a bare "a" go straight to mkdir.
    // Parents already made stay when a later step fails.
    if (slash > 0) {
        if (const int error = createFolderPath(trimmed.left(slash)))
            return error;
    }
    return createFolder(trimmed);
}

bool isPathTooLong(const QByteArray &path)
{
    // PATH_MAX includes the terminating NUL, hence >=; NAME_MAX does not, hence > below. Both
    // count bytes, not characters.
    if (path.size() >= PATH_MAX)
        return true;
    for (const QByteArray &component : path.split('/')) {
        if (component.size() > NAME_MAX)
            return true;
    }
    return false;
}

bool hasInvalidPathCharacters(const QByteArray &path)
{
    return path.trimmed().isEmpty() || path.contains('\0');
}

int makeAbsolute(const QByteArray &path, QByteArray *absolute)
{
    if (path.startsWith('/')) {
        *absolute = path;
        return 0;
    }
    // With a null buffer, glibc allocates the result, which must be freed here. On failure
    // *absolute is left untouched.
    char *workingFolder = ::getcwd(nullptr, 0);
    if (!workingFolder)
        return errno;
    *absolute = QByteArray(workingFolder) + '/' + path;
    std::free(workingFolder);
    return 0;
}

QString systemErrorText(int code)
{
    char buffer[256];
    // GNU strerror_r returns its own pointer, which may or may not be the buffer.
    const char *text = ::strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

} // namespace quillmere::platform
