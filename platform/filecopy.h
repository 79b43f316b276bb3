#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace quillmere::platform {

// stage() result for a source that is not a regular file (FIFO, socket, device): it is never
// opened for reading.
inline constexpr int NotARegularFile = -1;

// An exact copy of one file (contents, permission bits, access and modification time) that
// gets its name only when it is complete. The data goes into an unnamed file (O_TMPFILE) in the
// target folder, or, where the file system has none, a hidden temporary file; publishing links
// or renames it into place. A failed, abandoned or killed copy therefore never leaves half a
// file under the final name and never destroys the file it was meant to replace.
class StagedCopy final
{
public:
    StagedCopy() = default;
    ~StagedCopy();
    Q_DISABLE_COPY_MOVE(StagedCopy)

    // Copies sourcePath into targetFolder, unnamed. 0, NotARegularFile or an errno value.
    int stage(const QByteArray &sourcePath, const QByteArray &targetFolder);

    // Names the copy only if nothing has that name yet: 0, EEXIST (the copy stays staged, so
    // another name can be tried) or another errno value.
    int publishNew(const QByteArray &targetPath);

    // Names the copy, replacing a file of that name. A folder is not replaced (EISDIR), nor a
    // file without any write permission bit (EACCES), as a read-only file is meant to stay.
    int publishReplacing(const QByteArray &targetPath);

    // Drops the staged data (also done by the destructor).
    void discard();

private:
    int linkInto(const QByteArray &targetPath);
    int renameNoReplace(const QByteArray &targetPath);
    void published();

    int m_fd = -1;
    QByteArray m_folder;
    QByteArray m_tempPath; // empty while the data is unnamed
};

// Whether a new file can be made in the folder. Probes with an unnamed file, or where the file
// system has none with a fresh name of its own, so no file that was there before is touched.
bool canCreateFilesIn(const QByteArray &folder);

// Removes the named staging files (".quillmere-<pid>-<random>.part") a killed run left directly
// in the folder, those whose process no longer runs; nothing else. Returns how many went.
int removeStaleStagingFiles(const QByteArray &folder);

// stage() and publishNew() or publishReplacing() in one; for callers that need no retry.
int copyFileExact(const QByteArray &sourcePath, const QByteArray &targetPath, bool replace);

} // namespace quillmere::platform
