#pragma once

#include "common/optionwords.h"
#include "engine/foldermerge.h"
#include "engine/logtext.h"
#include "engine/plan.h"
#include "engine/runprogress.h"

namespace quillmere::engine {

// Carries out a folder's plan: makes the tree's folders in order, then copies the files on up to
// `threads` threads. Each step is checked again against the disk as it is now (another writer may
// have taken a name since the plan); every PlannedFile gets its result. Files sharing a target
// name are copied one after another in plan order, so the last one wins as it would one by one.
// Returns the files that did not arrive, first one in plan order first. missing, when given,
// receives the files counted as arrived that are no longer in the held target folders as a
// regular file of the size copied, looked up after the last copy (ENOENT for each): a move must
// keep their source.
FileFailures executePlan(const MergeOptions &options, FolderPlan &plan, MergeTarget &target, int threads,
                         RunProgress *progress, FileFailures *missing = nullptr);

} // namespace quillmere::engine
