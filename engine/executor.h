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
#include <functional>
#include <optional>
#include <stop_token>

namespace quillmere::engine {

class RunJournal;

// When a run's copies go to the disk. The kernel lists every file written and not yet written
// back; once that data passes its share of memory, its flusher takes the whole list at once,
// under a lock that making a file needs. After some 400,000 small copies that took 50-70 ms, in
// which each copy thread spun for the lock on its CPU and the window's thread found no CPU to run
// on. A run's copies are left to the kernel, which writes them back in batches (asking for each
// file at once costs a run of 20,000 small files a fifth of its time and more), while the
// system's unwritten pages stay below half the count at which the flusher starts; from there on
// each copy is handed to the disk as soon as it is written, so the data waiting never grows to
// that share and the flusher is not started on the list while the run goes on. The counts are
// read every 2,048 copies, the first time at the run's first copy. Where the kernel does not tell
// them, the run's first 131,072 copies are left to it, whatever its memory. Shared by the copy
// threads of one run.
class CopyWriteOut final
{
public:
    using PageReader = std::function<std::optional<platform::DirtyPages>()>;
    static constexpr qint64 LookEvery = 2048;
    static constexpr qint64 DeferredCopies = 131072; // without the kernel's counts

    explicit CopyWriteOut(PageReader reader = platform::readDirtyPages)
        : m_reader(std::move(reader))
    {
    }

    // For the next copy made.
    platform::WriteOut next();

private:
    PageReader m_reader;
    std::atomic<qint64> m_copies{0};
    std::atomic<bool> m_started{false}; // as the last look found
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
