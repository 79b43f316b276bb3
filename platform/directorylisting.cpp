/*
 * Reads one folder's entries in blocks from the kernel, works out the kind of each and sorts the
 * result by name. The path overload opens the folder and hands the descriptor to the other
 * overload, which does the work. Every entry kept passes through classify() while the descriptor
 * it was read from is still open, since the status calls resolve names against it. A failure of
 * the folder goes into the listing's error, one of a single entry into that entry.
 */
#include "platform/directorylisting.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

EntryKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    return EntryKind::Special;
}

// d_type spares a stat for plain files (and folders, when their identity is not asked for);
// links, folders and file systems without d_type are looked at through the link, a link's owner
// first.
void classify(int folderFd, unsigned char type, const char *name, FolderIdentities identities, DirectoryEntry &entry)
{
    if (type == DT_REG)
        return;
    if (type == DT_DIR && identities == FolderIdentities::Skipped) {
        entry.kind = EntryKind::Folder;
        return;
    }
    struct stat status {};
    if (type == DT_LNK || type == DT_UNKNOWN) {
        if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            entry.kind = EntryKind::Broken;
            entry.error = errno;
            return;
        }
        // Not a link, so this status already describes the entry itself; a folder gets its
        // identity here even when identities are Skipped.
        if (!S_ISLNK(status.st_mode)) {
            entry.kind = kindOfMode(status.st_mode);
            if (entry.kind == EntryKind::Folder)
                entry.identity = {quint64(status.st_dev), quint64(status.st_ino), true};
            return;
        }
        entry.link = true;
        entry.foreignLink = status.st_uid != 0 && status.st_uid != ::geteuid();
    }
    // For a link to a missing name this fails with ENOENT: the entry becomes Broken, with link
    // still true.
    if (::fstatat(folderFd, name, &status, 0) != 0) {
        entry.kind = EntryKind::Broken;
        entry.error = errno;
        return;
    }
    entry.kind = kindOfMode(status.st_mode);
    if (entry.kind == EntryKind::Folder)
        entry.identity = {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino), true};
}

// The folded name is made once per entry instead of in each comparison; index leads back to the
// entry.
struct SortKey {
    QString folded;
    std::size_t index;
};

void sortByName(std::vector<DirectoryEntry> &entries)
{
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys.push_back({QString::fromUtf8(entries[i].name).toCaseFolded(), i});
    std::sort(keys.begin(), keys.end(), [&entries](const SortKey &a, const SortKey &b) {
        if (const int order = a.folded.compare(b.folded))
            return order < 0;
        // "A" and "a" both fold to "a"; byte 0x41 is below 0x61, so "A" comes first.
        return entries[a.index].name < entries[b.index].name;
    });
    std::vector<DirectoryEntry> sorted;
    sorted.reserve(entries.size());
    for (const SortKey &key : keys)
        sorted.push_back(std::move(entries[key.index]));
    entries = std::move(sorted);
}

} // namespace

DirectoryListing listDirectorySorted(const QByteArray &folder)
{
    DirectoryListing listing;
    // A zero byte would end the path early in open(), which could then reach another folder.
    if (folder.isEmpty() || folder.contains('\0')) {
        listing.error = ENOENT;
        return listing;
    }
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        listing.error = errno;
        return listing;
    }
    listing = listDirectorySorted(folderFd);
    ::close(folderFd);
    return listing;
}

DirectoryListing listDirectorySorted(int folderFd, FolderIdentities identities, ListingStream stream)
{
    DirectoryListing listing;
    // Read with getdents64 directly: a directory stream would ask for the descriptor's state
    // three more times per folder.
    const int streamFd =
        stream == ListingStream::Given ? folderFd : ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (streamFd < 0) {
        listing.error = errno;
        return listing;
    }
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t filled = ::getdents64(streamFd, buffer, sizeof buffer);
        if (filled < 0) {
            // Entries read before the failure stay in the listing, sorted, beside the error.
            listing.error = errno;
            break;
        }
        if (filled == 0)
            break;
        for (ssize_t offset = 0; offset < filled;) {
            const auto *raw = reinterpret_cast<const dirent64 *>(buffer + offset);
            // Advanced before the name is tested, so that skipping "." or ".." cannot loop on the
            // same record.
            offset += raw->d_reclen;
            // Copied, since the next getdents64 call overwrites the buffer.
            const QByteArray name(raw->d_name);
            if (name == "." || name == "..")
                continue;
            DirectoryEntry entry;
            entry.name = name;
            classify(streamFd, raw->d_type, raw->d_name, identities, entry);
            listing.entries.push_back(std::move(entry));
        }
    }
    // A descriptor given by the caller stays open.
    if (streamFd != folderFd)
        ::close(streamFd);
    sortByName(listing.entries);
    return listing;
}

} // namespace quillmere::platform
