#pragma once

#include "common/optionwords.h"
#include "engine/parallel.h"
#include "engine/plan.h"
#include "engine/sourcetree.h"
#include "engine/target.h"
#include "platform/folder.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <stop_token>

namespace quillmere::engine {

// What planning one source folder works with, besides the options.
struct PlanningContext {
    const TargetFolder &target;
    NameClaims &claims;
    PlanPurpose purpose = PlanPurpose::Preview;
    // A preview stops listing, and a run neither lists nor starts another file, once a stop is
    // requested (a run passes its token only when its cancel reaches between files).
    std::stop_token cancel{};
    // The run's threads, made once for the whole run (null: everything on the calling thread), and
    // the files looked at and copied at once (0: chosen per folder from the disks and cores).
    WorkerPool *pool = nullptr;
    int requestedThreads = 0;
};

// The number of files copied at once: from the core count (2 to 16), or 1 where the source or
// the target lies on a rotating disk.
int automaticCopyThreads(const platform::Folder *target, const platform::Folder *source);

// The path checks and overlaps that refuse a source folder before it is listed, in the log's
// words; empty when it may be merged. identity: the folder at `source` as just looked at.
QString sourceRefusal(const MergeOptions &options, const QByteArray &source, const platform::FileIdentity &identity,
                      const TargetFolder &target);

// A source folder checked, opened and listed: everything planning it takes from the source alone,
// before any of its files is set against the target or the claims.
struct ListedSource {
    QString errorText; // refused, gone or unreadable, in the log's words; the tree is then empty
    SourceTree tree;
    int copyThreads = 1; // a run's: the files copied at once, as suits this source's disk
};

// When a run's files are looked at: with the listing, or (Deferred) on the run's threads once
// the folder is planned, unless they are so few that a thread would not pay.
enum class StatusReads { Now, Deferred };

struct Walk {
    std::size_t rowLimit = SIZE_MAX; // a longer listing fails with E2BIG
    StatusReads statuses = StatusReads::Now;
};

// The first half of planSourceFolder: the refusals, the open and the listing. identity: the
// folder the line named when looked at (invalid: looked at here). Touches neither the target nor
// the claims, so it may run on any thread while another folder is copied.
ListedSource listSourceFolder(const MergeOptions &options, const QByteArray &source,
                              const platform::FileIdentity &identity, const PlanningContext &context, Walk walk = {});

// The second half: each listed row decided against the target and the claims, in order.
FolderPlan planListedSource(const MergeOptions &options, const QString &line, const QByteArray &source,
                            ListedSource listed, const PlanningContext &context);

// Lists one source folder (the job line `line`, native `source`) and decides, file by file, what
// the run does: flat into the target's top with the existing-files policy, or (preserveStructure)
// as a tree laid over the target. A run's plan keeps the source folders open for the copy, and
// its copyThreads says how many files to copy at once.
FolderPlan planSourceFolder(const MergeOptions &options, const QString &line, const QByteArray &source,
                            const PlanningContext &context);

} // namespace quillmere::engine
