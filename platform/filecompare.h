#pragma once

#include "platform/folder.h"

#include <QByteArray>

namespace quillmere::platform {

enum class Sameness { Identical, Different };

// The two files as the comparison found them, for callers that must later show that neither
// changed since (a move trashes a source only while its identical twin is still in the target).
struct ComparedFiles {
    FileState first;
    FileState second;
};

// Compares two regular files held open, by size first and then byte by byte, in large
// sequential blocks read into buffers of the calling thread (reused, so memory stays the same
// whatever the size; a sparse file's holes are read as the zeros they are). Stops at the first
// difference. A file whose size, mtime or ctime moved while it was read counts as Different:
// its bytes may have come from two states. Reads with pread, so the descriptors' offsets do not
// matter and stay as they were. 0 with *sameness set, or errno.
int compareOpenFiles(int firstFd, int secondFd, Sameness *sameness, ComparedFiles *compared = nullptr);

// Opens `firstName` in firstFolder and `secondName` in secondFolder and compares them. A link at
// either name is followed only when the running user or root owns it (otherwise
// SourceLinkOfAnotherUser for the first, LinkOfAnotherUser for the second); anything but a regular
// file is NotARegularFile and is never opened for reading. 0 with *sameness set, or why the two
// could not be compared.
int compareFiles(const Folder &firstFolder, const QByteArray &firstName, const Folder &secondFolder,
                 const QByteArray &secondName, Sameness *sameness, ComparedFiles *compared = nullptr);

// The same by absolute paths (links followed as above), for files not reached through held
// folders.
int compareFilesAt(const QByteArray &firstPath, const QByteArray &secondPath, Sameness *sameness,
                   ComparedFiles *compared = nullptr);

} // namespace quillmere::platform
