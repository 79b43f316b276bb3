#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Folder and path services of the merge engine. Paths are native byte strings, so names that
// are not valid UTF-8 survive a round trip; a path holding a NUL byte never reaches the kernel.
namespace quillmere::platform {

// The bytes the kernel sees for a path typed as text.
QByteArray nativePath(const QString &path);
QString displayPath(const QByteArray &path);

// A file-system object as the kernel knows it, so "/a/./b", links and bind mounts compare equal.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// Follows links; invalid when the path cannot be reached.
FileIdentity identityOf(const QByteArray &path);

// The path itself and every folder above it, links resolved, nearest first.
std::vector<FileIdentity> selfAndAncestorIdentities(const QByteArray &path);

// True for a folder, or a link to one.
bool isFolder(const QByteArray &path);

// True when anything (a file, folder, link, even a dangling one) has this name.
bool entryExists(const QByteArray &path);

// What holds a file's name in the target, for keeping the original there: 0 for a regular file
// (or a link to one), ENOENT when nothing has the name, EISDIR for a folder, EEXIST for anything
// else (a dangling link, a FIFO, a device), which is no original worth keeping.
int originalFileState(const QByteArray &path);

// mkdir -p; 0 or the errno of the first creation that failed.
int createFolderPath(const QByteArray &path);

// One folder; an existing folder counts as success. 0 or errno.
int createFolder(const QByteArray &path);

// Holds a folder open, so that paths below heldFolderPath() reach this very folder even when its
// name is later renamed or replaced by a link. -1 when it cannot be opened.
int holdFolder(const QByteArray &path);
QByteArray heldFolderPath(int fd);
void releaseFolder(int fd);

// A symbolic link owned by neither the running user nor root: another user could point it
// anywhere, so it is not followed (the kernel's protected-links rule).
bool isLinkOfAnotherUser(const QByteArray &path);

// A regular file of this size has the name (links not followed).
bool regularFileOfSize(const QByteArray &path, qint64 size);

// The size of a file, links followed; -1 when it cannot be reached.
qint64 fileSize(const QByteArray &path);

// Linux limits: the whole path below PATH_MAX bytes, each component up to NAME_MAX.
bool isPathTooLong(const QByteArray &path);

// Empty, blank, or holding a NUL byte.
bool hasInvalidPathCharacters(const QByteArray &path);

// Prefixes the working folder to a relative path; 0 or the errno of reading it.
int makeAbsolute(const QByteArray &path, QByteArray *absolute);

// The system's own words for an errno value.
QString systemErrorText(int code);

} // namespace quillmere::platform
