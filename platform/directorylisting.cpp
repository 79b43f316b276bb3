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

// d_type spares a stat for plain files; links, folders (whose identity is needed) and file
// systems without d_type are looked at through the link, a link's owner first.
void classify(int folderFd, const dirent &raw, DirectoryEntry &entry)
{
    if (raw.d_type == DT_REG)
        return;
    struct stat status {};
    if (raw.d_type == DT_LNK || raw.d_type == DT_UNKNOWN) {
        if (::fstatat(folderFd, raw.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            entry.kind = EntryKind::Broken;
            entry.error = errno;
            return;
        }
        if (!S_ISLNK(status.st_mode)) {
            entry.kind = kindOfMode(status.st_mode);
            if (entry.kind == EntryKind::Folder)
                entry.identity = {quint64(status.st_dev), quint64(status.st_ino), true};
            return;
        }
        entry.link = true;
        entry.foreignLink = status.st_uid != 0 && status.st_uid != ::geteuid();
    }
    if (::fstatat(folderFd, raw.d_name, &status, 0) != 0) {
        entry.kind = EntryKind::Broken;
        entry.error = errno;
        return;
    }
    entry.kind = kindOfMode(status.st_mode);
    if (entry.kind == EntryKind::Folder)
        entry.identity = {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino), true};
}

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

DirectoryListing listDirectorySorted(int folderFd)
{
    DirectoryListing listing;
    // The stream takes its own descriptor, opened afresh so that its offset starts at the top.
    const int streamFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (streamFd < 0) {
        listing.error = errno;
        return listing;
    }
    DIR *stream = ::fdopendir(streamFd);
    if (!stream) {
        listing.error = errno;
        ::close(streamFd);
        return listing;
    }
    errno = 0;
    while (const dirent *raw = ::readdir(stream)) {
        const QByteArray name(raw->d_name);
        if (name != "." && name != "..") {
            DirectoryEntry entry;
            entry.name = name;
            classify(streamFd, *raw, entry);
            listing.entries.push_back(std::move(entry));
        }
        errno = 0;
    }
    if (errno != 0)
        listing.error = errno;
    ::closedir(stream); // closes streamFd too
    sortByName(listing.entries);
    return listing;
}

} // namespace quillmere::platform
