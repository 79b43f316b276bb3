#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"
#include "engine/folderplanner.h"
#include "engine/plan.h"
#include "platform/filesystem.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace quillmere::engine {

// The folder a job line names, as looked at now: invalid for a relative line or one that names
// no folder ("Directory not found!").
platform::FileIdentity jobLineFolder(const QByteArray &source);

// One job line as the run takes it: "Directory not found!" for a line that names no folder (a
// relative one included), else planSourceFolder(), refused whole ("Not enough free space...")
// when what it adds exceeds freeBytes (-1: unknown, never a refusal), so that no folder is left
// half merged for want of space. A refused folder leaves no claims behind. listedAhead: the line's
// folder listed already (listSourceFolder of a folder found), when that listing still holds.
FolderPlan planJobLine(const MergeOptions &options, const QString &line, const PlanningContext &context,
                       qint64 freeBytes, std::optional<ListedSource> listedAhead = std::nullopt);

// Plans the whole job as a run would take it, without writing anything: files that earlier
// folders would put into the target count as present for later ones, so numbered names and kept
// originals come out as the run makes them. onTarget is called once first; onFolder once per
// job line, in job order, as soon as the folder is planned. Stops early once a stop is requested
// through cancel. Safe to call on any thread.
void planJob(const MergeOptions &options, const MergeJob &job, const std::stop_token &cancel,
             const std::function<void(const TargetPlan &)> &onTarget,
             const std::function<void(FolderPlan &&)> &onFolder);

} // namespace quillmere::engine
