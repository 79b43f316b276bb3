#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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

    // Marks a file as being copied for as long as it lives. Several threads copy at once, so the
    // file to name is the largest of those in flight: the one the user is waiting for, not the
    // small one another thread happened to start last.
    class FileInFlight final
    {
    public:
        // The path is folder + relative, joined only when it is shown.
        FileInFlight(RunProgress *progress, const QByteArray &folder, const QByteArray &relative, qint64 size)
            : m_progress(progress)
            , m_id(progress ? progress->beginFile(folder, relative, size) : 0)
        {
        }
        ~FileInFlight()
        {
            if (m_progress)
                m_progress->endFile(m_id);
        }
        FileInFlight(const FileInFlight &) = delete;
        FileInFlight &operator=(const FileInFlight &) = delete;

        // Its copy is complete and is being read back from the target.
        void setVerifying()
        {
            if (m_progress)
                m_progress->markVerifying(m_id);
        }

    private:
        RunProgress *m_progress;
        std::uint64_t m_id;
    };

    // Names a file outside the in-flight set (a step that copies one file at a time); an empty
    // path also forgets every file still marked in flight, as at the end of a folder.
    void setCurrentFile(const QByteArray &sourcePath)
    {
        const std::lock_guard lock(m_mutex);
        m_currentFile = sourcePath;
        if (sourcePath.isEmpty())
            m_inFlight.clear();
    }
    // The largest file in flight (the earliest started among equals), else the one last named;
    // *verifying, when given, tells whether that file is being read back.
    QByteArray currentFile(bool *verifying = nullptr) const
    {
        const std::lock_guard lock(m_mutex);
        const InFlight *largest = nullptr;
        for (const InFlight &each : m_inFlight)
            if (!largest || each.size > largest->size)
                largest = &each;
        if (verifying)
            *verifying = largest && largest->verifying;
        if (!largest)
            return m_currentFile;
        QByteArray path = largest->folder;
        return path.append(largest->relative);
    }

private:
    struct InFlight {
        std::uint64_t id;
        QByteArray folder;
        QByteArray relative;
        qint64 size;
        bool verifying = false;
    };

    void markVerifying(std::uint64_t id)
    {
        const std::lock_guard lock(m_mutex);
        for (InFlight &each : m_inFlight)
            if (each.id == id)
                each.verifying = true;
    }

    std::uint64_t beginFile(const QByteArray &folder, const QByteArray &relative, qint64 size)
    {
        const std::lock_guard lock(m_mutex);
        m_inFlight.push_back({++m_lastId, folder, relative, size, false});
        return m_lastId;
    }
    void endFile(std::uint64_t id)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_inFlight, [id](const InFlight &each) { return each.id == id; });
    }

    mutable std::mutex m_mutex;
    QByteArray m_currentFile;         // native, absolute; empty between folders
    std::vector<InFlight> m_inFlight; // at most one per copying thread
    std::uint64_t m_lastId = 0;
};

} // namespace quillmere::engine
