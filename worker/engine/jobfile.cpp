#include "worker/engine/jobfile.h"

#include "common/textfile.h"

namespace quillmere::worker {

namespace {

const QString TargetPrefix = QStringLiteral("OutputFolder:");

// Blanks and control characters, i.e. everything up to U+0020, go at both ends.
QString trimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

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
    if (!job.lines.isEmpty() && job.lines.first().startsWith(TargetPrefix))
        job.TargetFolder = trimBlanksAndControls(job.lines.first().mid(TargetPrefix.size()));
    return job;
}

} // namespace quillmere::worker
