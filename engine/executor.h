#pragma once

#include "common/optionwords.h"
#include "engine/logtext.h"
#include "engine/numberedcopy.h"
#include "engine/parallel.h"
#include "engine/plan.h"
#include "engine/runprogress.h"
#include "engine/target.h"

#include <stop_token>

namespace quillmere::engine {

class RunJournal;

// What carrying out a plan works with, besides the options and the plan.
struct ExecutionContext {
    const TargetFolder &target;
    // The run's numbers per name: a numbered name taken since the plan is replaced by the next free one.
    NumberedNames &numberedNames;
    WorkerPool *pool = nullptr; // null: every file on the calling thread
    std::stop_token cancel{};   // no file is started once a stop is requested
    RunJournal *journal = nullptr;
    RunProgress *progress = nullptr;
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
