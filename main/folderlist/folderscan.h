#pragma once

#include "platform/directorylisting.h"
#include "platform/filesystem.h"

#include <QString>
#include <QStringList>

#include <unordered_set>
#include <vector>

namespace quillmere {

// How far below the chosen folder a scan goes.
enum class ScanDepth {
    FolderOnly, // the folder alone
    OneLevel,   // the folder and its immediate subfolders
    AllLevels,  // the folder and every folder below it
};

// The folder scan behind the subfolder adds, resumable so that it can be run in slices (or on a
// worker thread) while a window keeps painting.
//
// A folder is collected (as its path with a trailing
// "/") when it can be listed, before the folders below it (depth-first pre-order); subfolders
// come in name order (case-insensitive, ties by exact name). Hidden folders are included and
// links to folders are followed. A folder that cannot be listed ends that branch silently; a
// folder already being visited higher up the same branch (same device and inode, reached
// through a link) is not entered again, which ends link loops. A name whose bytes are not valid
// in the file-name encoding cannot be written as a path that leads back to it, so that folder
// and everything below it are left out.
class FolderScanner final
{
public:
    FolderScanner(const QString &folder, ScanDepth depth);
    Q_DISABLE_COPY_MOVE(FolderScanner)

    // Scans until `maxFolders` more folders were collected or the scan ended; appends them to
    // `out`. Returns true while the scan has more to do.
    bool scanSome(QStringList &out, int maxFolders);
    bool atEnd() const { return m_stack.empty() && !m_startPending; }

private:
    struct IdentityHash {
        size_t operator()(const platform::FileIdentity &id) const noexcept
        {
            return std::hash<quint64>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
        }
    };
    // A collected folder whose subfolders are still being walked.
    struct Frame {
        QString pathWithSeparator;
        ScanDepth childDepth = ScanDepth::FolderOnly;
        platform::FileIdentity identity;
        std::vector<platform::DirectoryEntry> entries;
        size_t next = 0;
    };

    // Lists and collects one folder unless it is already on the branch; returns true when it
    // was collected.
    bool visit(const QString &path, const platform::FileIdentity &identity, ScanDepth depth, QStringList &out);
    void popFinishedFrames();

    QString m_folder;
    ScanDepth m_depth;
    bool m_startPending = true;
    std::vector<Frame> m_stack;
    std::unordered_set<platform::FileIdentity, IdentityHash> m_onBranch;
};

// Scans `folder` to the end and appends every collected folder to `scannedFolders`.
void scanFolders(const QString &folder, ScanDepth depth, QStringList &scannedFolders);

} // namespace quillmere
