#include "main/folderlist/folderscan.h"

#include "common/datafolder.h"

#include <algorithm>

namespace quillmere {

namespace {

// The depth the subfolders of a folder scanned with `depth` are scanned with.
ScanDepth childDepthFor(ScanDepth depth)
{
    return depth == ScanDepth::AllLevels ? ScanDepth::AllLevels : ScanDepth::FolderOnly;
}

// A name whose bytes are no valid text in the file-name encoding turns into a text that names
// another object (or none) once it is written back as a path.
bool nameRoundTrips(const QByteArray &name)
{
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
    return ascii || platform::nativePath(platform::displayPath(name)) == name;
}

} // namespace

FolderScanner::FolderScanner(const QString &folder, ScanDepth depth)
    : m_folder(folder)
    , m_depth(depth)
{
}

bool FolderScanner::visit(const QString &path, const platform::FileIdentity &identity, ScanDepth depth,
                          QStringList &out)
{
    if (!identity.valid || m_onBranch.contains(identity))
        return false;
    platform::DirectoryListing listing = platform::listDirectorySorted(platform::nativePath(path));
    if (listing.error != 0)
        return false;
    Frame frame;
    frame.pathWithSeparator = withTrailingSlash(path);
    out.append(frame.pathWithSeparator);
    if (depth == ScanDepth::FolderOnly)
        return true;
    frame.childDepth = childDepthFor(depth);
    std::erase_if(listing.entries, [](const platform::DirectoryEntry &entry) {
        return entry.kind != platform::EntryKind::Folder || !nameRoundTrips(entry.name);
    });
    if (listing.entries.empty())
        return true;
    frame.identity = identity;
    frame.entries = std::move(listing.entries);
    m_onBranch.insert(frame.identity);
    m_stack.push_back(std::move(frame));
    return true;
}

void FolderScanner::popFinishedFrames()
{
    while (!m_stack.empty() && m_stack.back().next >= m_stack.back().entries.size()) {
        m_onBranch.erase(m_stack.back().identity);
        m_stack.pop_back();
    }
}

bool FolderScanner::scanSome(QStringList &out, int maxFolders)
{
    int collected = 0;
    if (m_startPending) {
        m_startPending = false;
        const platform::FileIdentity identity = platform::identityOf(platform::nativePath(m_folder));
        collected += visit(m_folder, identity, m_depth, out) ? 1 : 0;
    }
    popFinishedFrames();
    while (!m_stack.empty() && collected < maxFolders) {
        // Copied out: visit may push a frame and move the one on top.
        Frame &top = m_stack.back();
        const platform::DirectoryEntry &entry = top.entries[top.next++];
        const platform::FileIdentity identity = entry.identity;
        const QString childPath = top.pathWithSeparator + platform::displayPath(entry.name);
        const ScanDepth childDepth = top.childDepth;
        if (visit(childPath, identity, childDepth, out))
            ++collected;
        popFinishedFrames();
    }
    return !atEnd();
}

void scanFolders(const QString &folder, ScanDepth depth, QStringList &scannedFolders)
{
    FolderScanner scanner(folder, depth);
    while (scanner.scanSome(scannedFolders, 4096)) {
    }
}

} // namespace quillmere
