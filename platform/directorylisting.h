#pragma once

#include "platform/filesystem.h"

#include <QByteArray>

#include <vector>

namespace quillmere::platform {

// What an entry is once links are followed. Special files (FIFOs, sockets, devices) are never
// opened for reading: a FIFO would block the copy forever and a device has no end.
enum class EntryKind { File, Folder, Special, Broken };

struct DirectoryEntry {
    QByteArray name;
    EntryKind kind = EntryKind::File;
    FileIdentity identity; // folders only
    int error = 0;         // Broken only: why the entry could not be reached (a dangling link)
    // A link owned by neither the running user nor root. It is classified as followed all the
    // same; a reader acting with the runner's rights must not go through it.
    bool foreignLink = false;
    bool link = false; // the name is a link (kind, identity and error describe what it leads to)
};

struct DirectoryListing {
    int error = 0; // the folder itself could not be read
    std::vector<DirectoryEntry> entries;
};

// Whether a listing looks at its subfolders for their identities. A caller that opens each
// subfolder anyway reads the identity from what it opened and spares a status call a folder;
// links are looked at all the same (what they lead to decides their kind).
enum class FolderIdentities { Read, Skipped };

// Where a listing reads from: a descriptor of its own, opened afresh so that its offset starts at
// the top whoever else holds the folder, or the descriptor given, when the caller knows it was
// opened for reading and never read from (its offset is at the top and nobody else moves it).
enum class ListingStream { Reopened, Given };

// The entries of one folder without "." and "..", hidden ones included, sorted by name without
// regard to case and, among names equal that way, by the exact bytes. A fixed order makes the
// numbered copies of a flat merge the same on every machine.
DirectoryListing listDirectorySorted(const QByteArray &folder);
// The same for a folder held open (any descriptor of it, also one opened with O_PATH, when reopened).
DirectoryListing listDirectorySorted(int folderFd, FolderIdentities identities = FolderIdentities::Read,
                                     ListingStream stream = ListingStream::Reopened);

} // namespace quillmere::platform
