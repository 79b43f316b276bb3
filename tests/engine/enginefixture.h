#pragma once

// Helpers of the engine tests: a recording observer and a job as the main program writes it;
// files and mounts come from tests/support.
#include "support/files.h"
#include "support/mounts.h"
#include "engine/mergerun.h"

#include <QStringList>

#include <functional>

namespace enginetest {

using testsupport::readFile;
using testsupport::snapshot;
using testsupport::writeFile;

inline QString colorName(quillmere::engine::LogColor color)
{
    switch (color) {
    case quillmere::engine::LogColor::Red:
        return QStringLiteral("red");
    case quillmere::engine::LogColor::Yellow:
        return QStringLiteral("yellow");
    case quillmere::engine::LogColor::Lime:
        return QStringLiteral("lime");
    }
    return {};
}

class RecordingObserver final : public quillmere::engine::MergeObserver
{
public:
    void setCaption(const QString &caption) override { captions << caption; }
    void appendLogLine(const QString &text, quillmere::engine::LogColor color) override
    {
        lines << colorName(color) + QLatin1Char('|') + text;
    }
    void setProgressMaximum(int value) override { maximum = value; }
    void progressStep() override
    {
        ++steps;
        if (onStep)
            onStep(steps);
    }
    void folderFinished(const quillmere::engine::FolderPlan &plan) override { plans.push_back(plan); }

    QStringList captions;
    QStringList lines; // "color|text"
    int maximum = -1;
    int steps = 0;
    std::function<void(int)> onStep;
    std::vector<quillmere::engine::FolderPlan> plans;
};

// A job as the main program would write it.
inline quillmere::MergeJob makeJob(const QString &target, const QStringList &sources)
{
    quillmere::MergeJob job;
    job.lines = QStringList{QStringLiteral("OutputFolder:") + target} + sources;
    job.targetFolder = target;
    return job;
}

using testsupport::MountGuard;

} // namespace enginetest
