#pragma once

#include "platform/folder.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace quillmere::engine {

class FolderTree;

// Who a plan is for. A run keeps the source folders open for the copy and forgets its name claims
// once a folder is copied (the disk then has them); a preview holds nothing and lets the claims
// add up over the job, so later folders see what earlier ones would add.
enum class PlanPurpose { Preview, Run };

// What the run does, or would do, with one source file.
enum class FileAction : quint8 {
    Copy,         // a new name in the target
    CopyNumbered, // the name was taken: the copy gets "name (n).ext" (targetPath holds that name)
    KeepOriginal, // "preserve original file": the target's file stands for it, nothing is written
    Overwrite,    // the target's file of that name is replaced
    Identical,    // "skip identical files": the target's file (targetPath) holds the same bytes; nothing is written
    Fail,         // cannot be copied: see error
};

// A value kept on the heap and copied with its holder: a holder without one costs a pointer.
template <typename T>
class HeapValue final
{
public:
    HeapValue() = default;
    ~HeapValue() = default;
    HeapValue(const HeapValue &other)
        : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr)
    {
    }
    HeapValue &operator=(const HeapValue &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    HeapValue(HeapValue &&) noexcept = default;
    HeapValue &operator=(HeapValue &&) noexcept = default;

    T &emplace()
    {
        m_value = std::make_unique<T>();
        return *m_value;
    }
    explicit operator bool() const { return m_value != nullptr; }
    T *operator->() { return m_value.get(); }
    const T *operator->() const { return m_value.get(); }
    T *get() { return m_value.get(); }
    const T *get() const { return m_value.get(); }

private:
    std::unique_ptr<T> m_value;
};

// "c.txt" of "a/b/c.txt".
inline QByteArray lastComponent(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// What few rows need, kept apart so that the many rows do without it: a folder's own attributes
// for the folder a tree copy makes, and what a move proves before the source goes to the trash:
// the source as it was when its copy was complete (or when it was found identical), the identity
// of the file published, and for an identical file the target's file as it was compared.
struct RowDetail {
    platform::FolderAttributes folderAttributes;
    platform::FileState copiedSource;
    platform::FileIdentity publishedIdentity;
    platform::FileState identicalTarget;
    QByteArray publishedPath; // published under another name than the row's targetPath
};

// One file of a source folder, in the order the run takes them. A tree copy also plans its
// folders (isFolder, action Copy: made in the target, or Fail), before anything inside them.
// A run's rows are a million at a time in a large tree: the paths share their bytes where they
// can (a tree copy's target path is its source path) and what few rows need lives in `detail`.
struct PlannedFile {
    QByteArray sourcePath;       // native, relative to the plan's source folder (FolderPlan::sourcePathOf)
    QByteArray targetPath;       // native, relative to the target folder ("sub/a (2).txt")
    qint64 size = 0;             // the source file's size in bytes
    qint64 modifiedNs = 0;       // the source file's modification time, ns since the epoch (UTC)
    qint64 existingSize = -1;    // Overwrite, KeepOriginal and Identical: the file now in the target
    qint64 existingModified = 0; // ms since the epoch (UTC)
    // A run's: what the listing saw at the file's name (its identity, the rest of its state and
    // what its copy takes from it), and the folder that holds it (a node of
    // FolderPlan::sourceFolders, reopened through its parent when it is needed and no longer open).
    platform::FileIdentity sourceIdentity;
    qint64 changedNs = 0;
    qint64 accessedNs = 0;
    uint mode = 0; // permission and special bits
    int sourceFolder = -1;
    // A run's tree copy: the folder row (index into FolderPlan::files) the target lies in, -1 for
    // the target's top.
    int targetParent = -1;
    int error = 0; // Fail: errno or one of platform's own codes (NotARegularFile, ...)
    // Skip identical files: why a clash could not be compared (errno or one of platform's own
    // codes); the existing-files policy decided instead.
    int compareError = 0;
    // Filled in by the run: 0 when the file arrived (or was kept out as planned), else why not.
    int result = 0;
    FileAction action = FileAction::Copy;
    bool isFolder = false;
    bool verified = false;          // a run's: read back from the target and found equal to the source
    bool sourceThroughLink = false; // a run's: the source's name is a link the listing followed
    bool published = false;         // a run's: the file got a name in the target (publishedPath())
    HeapValue<RowDetail> detail;

    // Null when the row has none.
    const RowDetail *details() const { return detail.get(); }
    // Made on first use.
    RowDetail &details() { return detail ? *detail.get() : detail.emplace(); }

    // The modification time in ms since the epoch (UTC), as dates are shown.
    qint64 modifiedMs() const
    {
        constexpr qint64 PerMs = 1000000;
        return modifiedNs / PerMs - (modifiedNs % PerMs < 0 ? 1 : 0);
    }

    // Filled in by the run: where the file was published, relative to the target; empty when it
    // was not. It differs from targetPath only when the target changed between planning and
    // copying and the run had to pick another numbered name.
    QByteArray publishedPath() const
    {
        if (!published)
            return {};
        const RowDetail *rowDetail = details();
        return rowDetail && !rowDetail->publishedPath.isEmpty() ? rowDetail->publishedPath : targetPath;
    }
    // Once per row: a run publishes each file at most once.
    void setPublishedPath(const QByteArray &path)
    {
        published = true;
        if (path != targetPath)
            details().publishedPath = path;
    }

    // What a run's copy takes from the listing's look at the file.
    platform::SeenStatus seenStatus() const
    {
        return {{sourceIdentity, size, modifiedNs, changedNs}, mode, accessedNs};
    }
};

// One source folder (one job line) as planned.
struct FolderPlan {
    QString sourceFolder;  // the job line
    QByteArray sourcePath; // the same, native: made once per line
    // A run's: every folder of the source listed, which the rows' sourceFolder name.
    std::shared_ptr<FolderTree> sourceFolders;
    QString errorText; // set: refused or unreadable; nothing is copied and files is empty
    std::vector<PlannedFile> files;
    // Refused whole (not enough free space): the files it was listed with, none of them copied,
    // so the report can name every file left out.
    std::vector<PlannedFile> refusedFiles;
    qint64 bytesNeeded = 0;  // what the folder adds to the target's file system
    bool wouldTrash = false; // a move, and every file can reach the target: the folder goes to the trash
    int copyThreads = 1;     // a run's: the files copied at once, as suits this source's disk

    int failureCount() const;
    // Files, not folders, of refusedFiles.
    qint64 refusedFileCount() const;
    // The source folder as the rows' paths continue it: "/src/", "/" for the root.
    QByteArray sourcePrefix() const;
    // A row's source, native and absolute.
    QByteArray sourcePathOf(const PlannedFile &file) const;
    // Lets go of the source folders the run held (the plan itself stays, for reports).
    void releaseFolders();
};

// What a preview knows of the target before the first folder.
struct TargetPlan {
    QString folder;        // the job's target line
    bool exists = false;   // false: the run will create it (or refuse: see errorText)
    QString errorText;     // the red line the run would end with ("Directory not found!" ...)
    qint64 freeBytes = -1; // free space on the target's file system; -1 when it cannot be read
};

} // namespace quillmere::engine
