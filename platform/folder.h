#pragma once

#include "platform/directorylisting.h"
#include "platform/filesystem.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <memory>

struct stat;
struct timespec;

namespace quillmere::platform {

// Why a file or folder could not be reached, beside errno values.
inline constexpr int NotARegularFile = -1;         // a FIFO, socket or device: never opened for reading
inline constexpr int LinkOfAnotherUser = -2;       // a link in the target owned by someone else: never followed
inline constexpr int SourceLinkOfAnotherUser = -3; // the same in the source: never followed
inline constexpr int ChangedWhileCopied = -4;      // the source is not the file seen, or changed during its copy
inline constexpr int CopyMismatch = -5;            // the copy read back from the target differs from the source

// What shows that a file is still the one seen: the same object, of the same size, with neither
// its contents (mtime) nor its inode (ctime: links, renames, modes) touched since.
struct FileState {
    FileIdentity identity;
    qint64 size = -1;
    qint64 modifiedNs = 0; // ns since the epoch
    qint64 changedNs = 0;

    friend bool operator==(const FileState &, const FileState &) = default;
};

// What a listing read of a regular file (through the link): its state, mode and last access.
struct SeenStatus {
    FileState state; // identity invalid: not read
    uint mode = 0;   // permission and special bits
    qint64 accessedNs = 0;
};

// A folder's own metadata, as a tree copy gives it to the folder it makes.
struct FolderAttributes {
    uint mode = 0; // permission and special bits
    uint owner = 0;
    uint group = 0;
    qint64 accessedNs = 0;
    qint64 modifiedNs = 0;
};

// Whether mkdir made the folder or found one there.
enum class FolderCreation { Made, Existed };

// What holds a name inside a folder, the link itself looked at (not what it points to).
struct NameStatus {
    int error = 0; // ENOENT: nothing has the name; other errno: it cannot be looked at
    bool isLink = false;
    bool isFolder = false;
    bool isRegular = false;
    bool writable = false; // a regular file with at least one write permission bit
    uint owner = 0;
    uint mode = 0; // permission and special bits
    qint64 size = 0;
    qint64 modified = 0;   // ms since the epoch
    qint64 accessedNs = 0; // ns since the epoch
    FileState state{};

    bool exists() const { return error != ENOENT; }
};

// A folder held open by its descriptor. Once opened, everything below it is reached relative to
// the descriptor, so renaming the folder, or replacing its name by a link, cannot redirect what
// is read from or written into it. The path is kept for messages and reports only.
enum class FolderAccess { List, Write };

class Folder final
{
public:
    ~Folder();
    Q_DISABLE_COPY_MOVE(Folder)

    // Resolves the path once, links followed; nullptr with *error set when it is no folder.
    // Write opens it for *at calls only (no read permission needed); List, so it can be listed.
    static std::shared_ptr<Folder> open(const QByteArray &path, FolderAccess access, int *error);

    // A subfolder to be read: a link is followed, as the source side enters linked folders, but
    // only when the running user or root owns it; otherwise *error is SourceLinkOfAnotherUser.
    std::shared_ptr<Folder> openChild(const QByteArray &name, int *error) const;

    // A subfolder to be written into: a link is followed only when the running user or root owns
    // it (the kernel's protected-links rule); otherwise *error is LinkOfAnotherUser.
    std::shared_ptr<Folder> openTargetChild(const QByteArray &name, int *error) const;

    // mkdir of one subfolder, 0700 until takeAttributes() gives it its own; an existing folder (or
    // link to one) counts as success, told by *creation. 0 or errno.
    int createChild(const QByteArray &name, FolderCreation *creation = nullptr) const;

    // Gives this folder (one the run made) the mode, times and, as root, the owner and group of a
    // source folder. Special bits only when owner and group match (see keptModeBits). 0 or errno.
    int takeAttributes(const FolderAttributes &source) const;

    NameStatus statusOf(const QByteArray &name) const;
    // The same with a link followed to what it names (a source file reached through a link).
    NameStatus followedStatusOf(const QByteArray &name) const;
    // The file at the name, links followed; for the "preserve original file" check. 0 for a
    // regular file, ENOENT for nothing, EISDIR for a folder, EEXIST for a dangling link or a
    // special file (no original worth keeping).
    int originalFileState(const QByteArray &name) const;

    // The entries, sorted as listDirectorySorted sorts them. The first listing of a folder opened
    // for reading reads through the folder's own descriptor; any later one opens another.
    DirectoryListing list(FolderIdentities identities = FolderIdentities::Read) const;

    int descriptor() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    QByteArray pathOf(const QByteArray &name) const;
    FileIdentity identity() const { return m_identity; }
    // As it was when opened.
    const FolderAttributes &attributes() const { return m_attributes; }
    // The group a file made here gets: the folder's own when it has the set-group-ID bit.
    uint groupOfNewFiles() const;
    // Whether files made here inherit a default ACL of the folder's, which then decides their
    // permission bits in place of the umask. Asked once; a folder that cannot tell counts as one
    // that does.
    bool givesDefaultAcl() const;

    // Whether this user may make files here, asked without making one (a read-only mount says no).
    bool allowsWriting() const;

    // Free space for an unprivileged writer and the allocation unit of the file system; -1 when
    // the file system does not say.
    qint64 freeBytes() const;
    qint64 allocationUnit() const;

    // The folder lies on a rotating disk, where copying several files at once only adds seeks.
    bool onRotatingDisk() const;

private:
    enum class Readable { Yes, No };
    Folder(int fd, QByteArray path, Readable readable);
    std::shared_ptr<Folder> openChildFolder(const QByteArray &name, int access, int foreignLinkError, int *error) const;

    int m_fd = -1;
    QByteArray m_path;
    FileIdentity m_identity; // as opened
    FolderAttributes m_attributes;
    uint m_group = 0;
    bool m_setsGroup = false;
    // Cleared by the first listing through m_fd itself (only a descriptor opened for reading has
    // entries to read; nothing else moves its offset).
    mutable std::atomic<bool> m_unread;
    enum class DefaultAcl : char { Unknown, None, Given };
    mutable std::atomic<DefaultAcl> m_defaultAcl{DefaultAcl::Unknown};
};

// A file's state from its stat (for callers that hold the file open).
FileState fileStateOf(const struct stat &status);

// A file time as the kernel gives it and as nanoseconds since the epoch, both ways.
qint64 nanosecondsOf(const struct timespec &time);
struct timespec timespecOf(qint64 nanoseconds);

// The bytes a file of this size takes on a file system with this allocation unit.
qint64 allocatedSize(qint64 size, qint64 unit);

// Raises the soft limit of open descriptors to the hard limit, and reads the folder budget for it
// (see folderDescriptorBudget); best called before the process starts any thread.
void raiseOpenFileLimit();

// How many folder descriptors one tree may keep open between uses: 8192, or a quarter of the soft
// limit of open files where that is smaller (at least 4). The limit is read once, and again after
// raiseOpenFileLimit(); each time the process's descriptor table is grown to hold what the budget
// allows.
int folderDescriptorBudget();

// Whether the process runs as root (asked once): then copies and folders it makes keep their
// source's owner and group.
bool runsAsRoot();

// Whether a link with this owner may be followed with the running user's rights: only the user's
// own links and root's (the kernel's protected-links rule).
bool linkOwnerTrusted(uint owner);

// The mode bits a copy keeps: the set-user-ID, set-group-ID and sticky bits grant rights of the
// source's owner and group, so they stay only when the copy has that owner and group (as cp does).
uint keptModeBits(uint mode, uint sourceOwner, uint sourceGroup, uint copyOwner, uint copyGroup);

} // namespace quillmere::platform
