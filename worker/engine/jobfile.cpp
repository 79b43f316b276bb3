#include "worker/engine/jobfile.h"

#include "common/textfile.h"
#include "common/texttrim.h"

namespace quillmere::worker {

namespace {

const QString TargetPrefix = QStringLiteral("OutputFolder:");

} // namespace

QStringList MergeJob::sourceFolders() const
{
    return lines.mid(1);
}

MergeJob readJobFile(const QString &path)
{
    MergeJob job;
    TextLines text = readTextLines(path);
    if (text.status != ReadStatus::Ok)
        return job;
    job.lines = std::move(text.lines);
    // Without the prefix the lines stay and only the target is left empty.
    if (!job.lines.isEmpty() && job.lines.first().startsWith(TargetPrefix))
        job.TargetFolder = trimBlanksAndControls(job.lines.first().mid(TargetPrefix.size()));
    return job;
}

} // namespace quillmere::worker
