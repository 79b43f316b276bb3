#pragma once

// Small helpers shared by the engine tests: files in temporary folders, a recording observer and
// mounts that are undone at the end of the test.
#include "worker/engine/mergerun.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

namespace enginetest {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below a folder, hidden ones included: "name" -> contents, "folder/" -> "".
// A leftover temporary file of a copy would show up here.
inline QMap<QString, QByteArray> snapshot(const QString &root, const QString &prefix = QString())
{
    QMap<QString, QByteArray> entries;
    const QDir dir(root);
    const auto infos = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos) {
        const QString name = prefix + info.fileName();
        if (info.isDir() && !info.isSymLink()) {
            entries.insert(name + QLatin1Char('/'), QByteArray());
            entries.insert(snapshot(info.filePath(), name + QLatin1Char('/')));
        } else {
            entries.insert(name, readFile(info.filePath()));
        }
    }
    return entries;
}

inline QString colorName(quillmere::worker::LogColor color)
{
    switch (color) {
    case quillmere::worker::LogColor::Red:
        return QStringLiteral("red");
    case quillmere::worker::LogColor::Yellow:
        return QStringLiteral("yellow");
    case quillmere::worker::LogColor::Lime:
        return QStringLiteral("lime");
    }
    return {};
}

class RecordingObserver final : public quillmere::worker::MergeObserver
{
public:
    void setCaption(const QString &caption) override { captions << caption; }
    void appendLogLine(const QString &text, quillmere::worker::LogColor color) override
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

    QStringList captions;
    QStringList lines; // "color|text"
    int maximum = -1;
    int steps = 0;
    std::function<void(int)> onStep;
};

// A job as the main program would write it.
inline quillmere::worker::MergeJob makeJob(const QString &target, const QStringList &sources)
{
    quillmere::worker::MergeJob job;
    job.lines = QStringList{QStringLiteral("OutputFolder:") + target} + sources;
    job.TargetFolder = target;
    return job;
}

// Mounts that tests need (a tiny tmpfs, a read-only bind); unmounted when the guard goes.
class MountGuard final
{
public:
    MountGuard() = default;
    ~MountGuard();
    MountGuard(const MountGuard &) = delete;
    MountGuard &operator=(const MountGuard &) = delete;

    bool mountTmpfs(const QString &folder, const char *options);
    bool bindReadOnly(const QString &source, const QString &folder);
    QString error;

private:
    QStringList m_mounted;
};

} // namespace enginetest
