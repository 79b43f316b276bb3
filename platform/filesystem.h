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

// The folder at path (links followed), in one look; invalid when there is none.
FileIdentity folderIdentityOf(const QByteArray &path);

// mkdir -p; 0 or the errno of the first creation that failed.
int createFolderPath(const QByteArray &path);

// Linux limits: the whole path below PATH_MAX bytes, each component up to NAME_MAX.
bool isPathTooLong(const QByteArray &path);

// Empty, blank, or holding a NUL byte.
bool hasInvalidPathCharacters(const QByteArray &path);

// Prefixes the working folder to a relative path; 0 or the errno of reading it.
int makeAbsolute(const QByteArray &path, QByteArray *absolute);

// The system's own words for an errno value.
QString systemErrorText(int code);

} // namespace quillmere::platform
