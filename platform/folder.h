#pragma once

#include "platform/directorylisting.h"
#include "platform/filesystem.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace quillmere::platform {

// Why a file or folder could not be reached, beside errno values.
inline constexpr int NotARegularFile = -1;   // a FIFO, socket or device: never opened for reading
inline constexpr int LinkOfAnotherUser = -2; // a link in the target owned by someone else: never followed

// What holds a name inside a folder, the link itself looked at (not what it points to).
struct NameStatus {
    int error = 0; // ENOENT: nothing has the name; other errno: it cannot be looked at
    bool isLink = false;
    bool isFolder = false;
    bool isRegular = false;
    bool writable = false; // a regular file with at least one write permission bit
    uint owner = 0;
    qint64 size = 0;
    qint64 modified = 0; // ms since the epoch

    bool exists() const { return error != ENOENT; }
};

// A folder held open by its descriptor. Once opened, everything below it is reached relative to
// the descriptor, so renaming the folder, or replacing its name by a link, cannot redirect what
// is read from or written into it. The path is kept for messages and reports only.
class Folder final
{
public:
    ~Folder();
    Q_DISABLE_COPY_MOVE(Folder)

    // Resolves the path once, links followed; nullptr with *error set when it is no folder.
    // forWriting opens it for *at calls only (no read permission needed); otherwise it can be listed.
    static std::shared_ptr<Folder> open(const QByteArray &path, bool forWriting, int *error);

    // A subfolder to be read: links are followed, as the source side enters linked folders.
    std::shared_ptr<Folder> openChild(const QByteArray &name, int *error) const;

    // A subfolder to be written into: a link is followed only when the running user or root owns
    // it (the kernel's protected-links rule); otherwise *error is LinkOfAnotherUser.
    std::shared_ptr<Folder> openTargetChild(const QByteArray &name, int *error) const;

    // mkdir of one subfolder; an existing folder (or link to one) counts as success. 0 or errno.
    int createChild(const QByteArray &name) const;

    NameStatus statusOf(const QByteArray &name) const;
    // The same with a link followed to what it names (a source file reached through a link).
    NameStatus followedStatusOf(const QByteArray &name) const;
    // The file at the name, links followed; for the "preserve original file" check. 0 for a
    // regular file, ENOENT for nothing, EISDIR for a folder, EEXIST for a dangling link or a
    // special file (no original worth keeping).
    int originalFileState(const QByteArray &name) const;

    // The entries, sorted as listDirectorySorted sorts them.
    DirectoryListing list() const;

    int descriptor() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    QByteArray pathOf(const QByteArray &name) const;
    FileIdentity identity() const { return m_identity; }
    // The group a file made here gets: the folder's own when it has the set-group-ID bit.
    uint groupOfNewFiles() const;

    // Whether this user may make files here, asked without making one (a read-only mount says no).
    bool allowsWriting() const;

    // Free space for an unprivileged writer and the allocation unit of the file system; -1 when
    // the file system does not say.
    qint64 freeBytes() const;
    qint64 allocationUnit() const;

    // The folder lies on a rotating disk, where copying several files at once only adds seeks.
    bool onRotatingDisk() const;

private:
    Folder(int fd, QByteArray path);

    int m_fd = -1;
    QByteArray m_path;
    FileIdentity m_identity; // as opened
    uint m_group = 0;
    bool m_setsGroup = false;
};

// The bytes a file of this size takes on a file system with this allocation unit.
qint64 allocatedSize(qint64 size, qint64 unit);

// Raises the soft limit of open descriptors to the hard limit: a run holds one per source folder.
void raiseOpenFileLimit();

} // namespace quillmere::platform
