#pragma once

#include "common/optionwords.h"
#include "engine/foldermerge.h"
#include "engine/logtext.h"
#include "engine/plan.h"
#include "engine/runprogress.h"

namespace quillmere::engine {

// Carries out a folder's plan: makes the tree's folders in order (0700 until their files are in),
// then copies the files on up to `threads` threads, then gives each folder it made the source
// folder's mode, times and, as root, owner, deepest first. Each step is checked again against the
// disk as it is now (another writer may have taken a name since the plan); every PlannedFile gets
// its result. Files sharing a target name are copied one after another in plan order, so the last
// one wins as it would one by one. Returns the files that did not arrive, first one in plan order
// first. missing, when given (a move), receives what is no longer as copied, looked up after the
// last copy: a file counted as arrived that is not in the held target folders as the regular file
// published, of its size (ENOENT), or whose source is not the same file of the same size and
// times as when its copy was complete (platform::ChangedWhileCopied). A move must keep their source.
FileFailures executePlan(const MergeOptions &options, FolderPlan &plan, MergeTarget &target, int threads,
                         RunProgress *progress, FileFailures *missing = nullptr);

} // namespace quillmere::engine
