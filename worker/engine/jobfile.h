#pragma once

#include <QString>
#include <QStringList>

namespace quillmere::worker {

// merge.txt: "OutputFolder:" and the target on line 1, then one source folder a line.
struct MergeJob {
    QStringList lines; // every line of the file, line 1 included
    QString TargetFolder;

    // Lines 2 to n exactly as they are: not trimmed, an empty line stays an empty path.
    QStringList sourceFolders() const;
};

// A missing or unreadable file gives no lines and an empty target; so does a first line that
// does not begin with "OutputFolder:" (case-sensitive).
MergeJob readJobFile(const QString &path);

} // namespace quillmere::worker
