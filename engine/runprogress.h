#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>

namespace quillmere::engine {

// Counters a run keeps while it copies. The run's threads write them, any other thread may read
// them at any time (the window samples them a few times a second), so reading costs the copy
// nothing. The totals of the folder being copied come from its plan; bytes count up while a
// large file is still being copied.
class RunProgress final
{
public:
    std::atomic<int> foldersTotal{0}; // job lines with a source folder
    std::atomic<int> foldersDone{0};

    std::atomic<qint64> folderFilesTotal{0}; // the folder being copied
    std::atomic<qint64> folderBytesTotal{0};
    std::atomic<qint64> folderFilesDone{0};
    std::atomic<qint64> folderBytesDone{0};

    std::atomic<qint64> runBytesDone{0}; // every folder so far, for the speed
    std::atomic<qint64> runFilesDone{0};

    void setCurrentFile(const QByteArray &sourcePath)
    {
        const std::lock_guard lock(m_mutex);
        m_currentFile = sourcePath;
    }
    QByteArray currentFile() const
    {
        const std::lock_guard lock(m_mutex);
        return m_currentFile;
    }

private:
    mutable std::mutex m_mutex;
    QByteArray m_currentFile; // native, absolute; empty between folders
};

} // namespace quillmere::engine
