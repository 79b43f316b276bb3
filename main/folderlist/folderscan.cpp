#include "main/folderlist/folderscan.h"

#include "common/datafolder.h"

#include <algorithm>

namespace quillmere {

namespace {

// The depth a subfolder is scanned with, or -1 when the scan does not descend.
int childDepthFor(int derinlik)
{
    if (derinlik == 1)
        return 2;
    if (derinlik == 0)
        return 0;
    return -1;
}

// A name whose bytes are no valid text in the file-name encoding turns into a text that names
// another object (or none) once it is written back as a path.
bool nameRoundTrips(const QByteArray &name)
{
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
    return ascii || platform::nativePath(platform::displayPath(name)) == name;
}

} // namespace

FolderScanner::FolderScanner(const QString &dirName, int derinlik)
    : m_dirName(dirName)
    , m_derinlik(derinlik)
{
}

bool FolderScanner::visit(const QString &path, const platform::FileIdentity &identity, int depth, QStringList &out)
{
    if (!identity.valid || m_onBranch.contains(identity))
        return false;
    platform::DirectoryListing listing = platform::listDirectorySorted(platform::nativePath(path));
    if (listing.error != 0)
        return false;
    Frame frame;
    frame.pathWithSeparator = withTrailingSlash(path);
    out.append(frame.pathWithSeparator);
    frame.childDepth = childDepthFor(depth);
    if (frame.childDepth < 0)
        return true;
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
        const platform::FileIdentity identity = platform::identityOf(platform::nativePath(m_dirName));
        collected += visit(m_dirName, identity, m_derinlik, out) ? 1 : 0;
    }
    popFinishedFrames();
    while (!m_stack.empty() && collected < maxFolders) {
        // Copied out: visit may push a frame and move the one on top.
        Frame &top = m_stack.back();
        const platform::DirectoryEntry &entry = top.entries[top.next++];
        const platform::FileIdentity identity = entry.identity;
        const QString childPath = top.pathWithSeparator + platform::displayPath(entry.name);
        const int childDepth = top.childDepth;
        if (visit(childPath, identity, childDepth, out))
            ++collected;
        popFinishedFrames();
    }
    return !atEnd();
}

void AddAllFoldersInDir(const QString &dirName, int derinlik, QStringList &ScannedFolders)
{
    FolderScanner scanner(dirName, derinlik);
    while (scanner.scanSome(ScannedFolders, 4096)) {
    }
}

} // namespace quillmere
