#pragma once

#include "platform/folder.h"
#include "platform/trashcan.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace quillmere::platform {

// How a listing saw a source file's name: the file itself, or a link the runner may follow
// (its own or root's) that led to it.
enum class SourceName { File, TrustedLink };

struct SeenSource {
    FileIdentity identity; // of the file (through the link); invalid: not compared
    SourceName name = SourceName::File;
    // Given for a small file, the copy takes its mode and times from here and proves itself
    // against this state: the file needs no look of its own before its bytes are copied.
    SeenStatus status;
};

// Told of every chunk as it is copied (bytes since the last call), from the copying thread.
using ByteCounter = std::function<void(qint64)>;

// ReadBack: once the copy is complete and flushed, its bytes are read again from the target and
// compared with the source before it may be published.
enum class Verification { None, ReadBack };

// When a copy's bytes go to the disk: whenever the kernel writes back what is waiting (Deferred),
// or asked for as soon as they are all written (Started; the copy does not wait for the disk).
enum class WriteOut { Deferred, Started };

struct StageOptions {
    ByteCounter counter;
    Verification verification = Verification::None;
    std::function<void()> onVerifying; // told, on the copying thread, when the reading back starts
    WriteOut writeOut = WriteOut::Deferred;
};

// The file a publication replaced, kept in the trash: where it went and which file it was (a run
// may replace its own earlier copy, which an undo must tell from the user's file).
struct ReplacedFile {
    TrashEntry entry;
    FileIdentity identity;
};

// An exact copy of one file (contents, permission bits, access and modification time, owner and
// group when run as root, user attributes and ACLs) that gets its name only when it is complete.
// The data goes into an unnamed file (O_TMPFILE) in the target folder, or, where the file system
// has none, a hidden temporary file; publishing links or renames it into place. A failed,
// abandoned or killed copy therefore never leaves half a file under the final name and never
// destroys the file it was meant to replace. Source and target are reached through the folders
// held open, never by path.
class StagedCopy final
{
public:
    using ByteCounter = platform::ByteCounter;

    StagedCopy() = default;
    ~StagedCopy();
    Q_DISABLE_COPY_MOVE(StagedCopy)

    // Copies the file `sourceName` of sourceFolder into targetFolder, unnamed, and proves the copy:
    // the source is opened once, and exactly the size fstat gave is copied, with size, mtime and
    // ctime the same after the copy as before it. 0, NotARegularFile, SourceLinkOfAnotherUser
    // (a link of another user is never followed), ChangedWhileCopied or an errno value.
    // targetFolder must stay alive until the copy is published or dropped. seen: how the caller's
    // listing saw the name; a file seen as regular is never opened through a link, and one that is
    // no longer the object seen is ChangedWhileCopied. Without it the name is looked at first.
    // With the status seen, a small file is copied as seen and its copy proved against that status
    // (the same file, size, mtime and ctime after the copy); one changed before it was opened is
    // copied again as it now is, one changed since is ChangedWhileCopied.
    // With Verification::ReadBack the staged data is flushed (fdatasync), its cached pages are
    // dropped where the file system allows, and it is read back and compared with the source:
    // a difference is CopyMismatch, and the staged data is dropped like any failed copy's.
    int stage(const Folder &sourceFolder, const QByteArray &sourceName, const Folder &targetFolder,
              const StageOptions &options = {}, const SeenSource *seen = nullptr);

    // Names the copy in the target folder only if nothing has that name yet: 0, EEXIST (the copy
    // stays staged, so another name can be tried) or another errno value.
    int publishNew(const QByteArray &name);

    // Names the copy, replacing a file of that name. A folder is not replaced (EISDIR), nor a
    // file without any write permission bit (EACCES), as a read-only file is meant to stay.
    int publishReplacing(const QByteArray &name);

    // The same, but the file replaced goes to the trash: the copy and the old file swap names in
    // one step (RENAME_EXCHANGE; a second link where the file system has no exchange), so the
    // name never lacks a file, and the old file then goes from the copy's hidden name to the
    // trash, recorded under the name it had. When the trash does not take it, the swap is undone
    // and the trash's error returned: the old file stays. *replaced stays empty when nothing had
    // the name.
    int publishKeepingReplaced(const QByteArray &name, ReplacedFile *replaced);

    // Drops the staged data (also done by the destructor).
    void discard();

    // The staged bytes were read back and matched the source.
    bool verified() const { return m_verified; }
    // The size of the source as it was copied.
    qint64 size() const { return m_size; }
    // The source as it was when its copy was complete (a move compares it before the trash).
    const FileState &sourceState() const { return m_sourceState; }
    // The published file as it was right after it got its name (links and renames move ctime).
    const FileState &publishedState() const { return m_publishedState; }

private:
    // Whether the source is looked at once it is open, or taken to be as its listing saw it.
    enum class SourceLook { Opened, AsSeen };
    int stageOnce(const Folder &sourceFolder, const QByteArray &sourceName, const Folder &targetFolder,
                  const StageOptions &options, const SeenSource *seen, SourceLook look,
                  std::optional<qint64> &readSinceNs);
    int linkInto(const QByteArray &name);
    int renameNoReplace(const QByteArray &name);
    int renameStaged(const QByteArray &name);
    int takeFreshName(QByteArray (*makeName)());
    int swapWithReplaced(const QByteArray &name, QByteArray *oldFileName);
    void published();

    int m_fd = -1;
    const Folder *m_folder = nullptr;
    QByteArray m_tempName; // empty while the data is unnamed
    qint64 m_size = 0;
    FileState m_sourceState;
    bool m_verified = false;
    FileState m_publishedState;
};

// Whether a new file can be made in the folder. Probes with an unnamed file, or where the file
// system has none with a fresh name of its own, so no file that was there before is touched.
// *unnamedFiles tells which of the two worked.
bool canCreateFilesIn(const Folder &folder, bool *unnamedFiles = nullptr);

// Removes the named staging files (".quillmere-<pid>-<random>.part") a killed run left directly
// in the folder, those whose process no longer runs; nothing else. Returns how many went.
int removeStaleStagingFiles(const Folder &folder);

// What copyFileExact() does with a file already at the target's name.
enum class ExistingTarget { Keep, Replace };

// stage() and publishNew() (Keep: EEXIST when the name is taken) or publishReplacing() in one, by
// paths; for callers that need no retry.
int copyFileExact(const QByteArray &sourcePath, const QByteArray &targetPath, ExistingTarget existing);

} // namespace quillmere::platform
