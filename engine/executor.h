#pragma once

#include "common/optionwords.h"
#include "engine/logtext.h"
#include "engine/numberedcopy.h"
#include "engine/parallel.h"
#include "engine/plan.h"
#include "engine/runprogress.h"
#include "engine/target.h"
#include "platform/dirtypages.h"
#include "platform/filecopy.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

namespace quillmere::engine {

class RunJournal;

// When a run's copies go to the disk, and how many threads copy at once. The kernel lists every
// file written and not yet written back; once that data passes its share of memory, its flusher
// and its reclaim work on the target's block device while the copies go on. Each file made looks
// up that device's buffers under one lock (ext4 without a journal does so for every inode it
// allocates), on a virtual machine the lock then passes between CPUs slowly, and a thread waiting
// for it spins on its CPU, which a kernel without preemption does not hand to anybody else. At a
// million small copies that took 57-141 ms, in which the copy threads held every CPU and the
// window's thread found none to run on. So a run's copies are left to the kernel, which writes
// them back in batches, while the system's unwritten pages stay below half the count at which the
// flusher starts. From there on:
// - on a machine of six cores or more, at most two thirds of its cores copy at once (a thread
//   finishes its run of copies, then waits for a turn), so the window and the kernel's own work
//   keep cores of their own, and the copies are still left to the kernel;
// - on a smaller machine, which has no core to spare, each copy is handed to the disk as soon as
//   it is written, so the data waiting never grows to that share while the run goes on (each
//   file is then a request of its own, where the flusher would have merged neighbours).
// The counts are read every 2,048 copies, the first time at the run's first copy. Where the
// kernel does not tell them, the run's first 131,072 copies count as below half. Shared by the
// copy threads of one run.
class CopyWriteOut final
{
public:
    using PageReader = std::function<std::optional<platform::DirtyPages>()>;
    static constexpr qint64 LookEvery = 2048;
    static constexpr qint64 DeferredCopies = 131072; // without the kernel's counts
    static constexpr int SparingCores = 6;           // the fewest cores a run leaves a third of

    explicit CopyWriteOut(PageReader reader = platform::readDirtyPages, int cores = machineCores())
        : m_reader(std::move(reader))
        , m_turns(cores >= SparingCores ? cores * 2 / 3 : 0)
    {
    }

    // For the next copy made.
    platform::WriteOut next();

    // How many threads may copy at once while the unwritten pages are high; 0: no limit, the
    // copies are written out instead.
    int turns() const { return m_turns; }

    // Taken by a thread for each run of copies it makes: waits while that many threads copy.
    class Turn final
    {
    public:
        explicit Turn(CopyWriteOut *writeOut);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        CopyWriteOut *m_writeOut;
    };

private:
    void look(qint64 copy);

    PageReader m_reader;
    const int m_turns;
    std::atomic<qint64> m_copies{0};
    std::atomic<bool> m_high{false}; // as the last look found; set under m_mutex
    std::mutex m_mutex;
    std::condition_variable m_turnFree;
    int m_copying = 0; // threads inside a Turn; under m_mutex
};

// What carrying out a plan works with, besides the options and the plan.
struct ExecutionContext {
    const TargetFolder &target;
    // The run's numbers per name: a numbered name taken since the plan is replaced by the next free one.
    NumberedNames &numberedNames;
    WorkerPool *pool = nullptr; // null: every file on the calling thread
    std::stop_token cancel{};   // no file is started once a stop is requested
    RunJournal *journal = nullptr;
    RunProgress *progress = nullptr;
    CopyWriteOut *writeOut = nullptr; // null: every copy is left to the kernel to write back
};

// Whether executePlan() looks again, after the last copy, at what it counts as arrived (a move).
enum class ArrivalCheck { Skip, Prove };

struct ExecutionOutcome {
    FileFailures failures; // the files that did not arrive, first one in plan order first
    // ArrivalCheck::Prove: what is no longer as copied: a file counted as arrived that is not in the
    // held target folders as the regular file published, of its size (ENOENT), or whose source is
    // not the same file of the same size and times as when its copy was complete
    // (platform::ChangedWhileCopied). A move must keep their source.
    FileFailures missing;
};

// Carries out a folder's plan: makes the tree's folders in order (0700 until their files are in),
// then copies the files on up to plan.copyThreads threads, then gives each folder it made the
// source folder's mode, times and, as root, owner, deepest first. Each step is checked again
// against the disk as it is now (another writer may have taken a name since the plan); every
// PlannedFile gets its result. Files sharing a target name are copied one after another in plan
// order, so the last one wins as it would one by one.
ExecutionOutcome executePlan(const MergeOptions &options, FolderPlan &plan, const ExecutionContext &context,
                             ArrivalCheck arrivalCheck);

} // namespace quillmere::engine
