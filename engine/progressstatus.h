#pragma once

#include "engine/runprogress.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <deque>
#include <optional>

namespace quillmere::engine {

// One reading of a run's counters, taken together so the parts of a status line agree.
struct ProgressReading {
    int foldersTotal = 0;
    int foldersDone = 0;
    qint64 folderFilesTotal = 0;
    qint64 folderBytesTotal = 0;
    qint64 folderFilesDone = 0;
    qint64 folderBytesDone = 0;
    qint64 runBytesDone = 0;
    qint64 runFilesDone = 0;
    QByteArray currentFile;
    bool verifying = false; // currentFile is being read back from the target

    static ProgressReading of(const RunProgress &progress);
};

// "0:42", "12:05", "1:02:03": the same in every language.
QString formatDuration(qint64 seconds);

// Turns readings of a running job's counters, taken a few times a second, into the worker's
// status line. The speed is the average over the last few seconds, so one slow or fast moment
// does not make the time left jump; the time left is that of the folder being copied.
class ProgressStatus final
{
public:
    // averageMs: how far back the speed looks; locale: how numbers are written, by default as
    // the loaded language writes them (looked up when a text is made, so the language may be
    // loaded after this is made).
    explicit ProgressStatus(qint64 averageMs = 5000, std::optional<QLocale> locale = std::nullopt);
    Q_DISABLE_COPY_MOVE(ProgressStatus)

    // atMs: a monotonic clock in milliseconds; readings come in time order.
    void addReading(const ProgressReading &reading, qint64 atMs);
    const ProgressReading &latest() const { return m_latest; }

    // Bytes a second over the last few seconds; negative until a second of readings exists.
    double bytesPerSecond() const;
    // The current folder's remaining bytes at that speed; negative while unknown.
    qint64 secondsLeft() const;

    // The file being copied, as a path to show, or "Verifying: <path>" while its copy is read
    // back; empty between files.
    QString fileText() const;
    // "3 of 10 files, 1.2 MB of 5.0 MB, 12.3 MB/s, 0:42 left"; each part only once it is known.
    QString countsText() const;
    // The run as a whole once it has ended: "12 files, 1.2 MB in 0:42"; empty when nothing was counted.
    QString summaryText(qint64 elapsedMs) const;

    // True when the current folder's byte total is known, so the taskbar can follow bytes.
    bool bytesKnown() const { return m_latest.foldersTotal > 0 && m_latest.folderBytesTotal > 0; }
    // The share of the job done, by folders and the current folder's bytes, 0..ceiling; -1 when
    // the number of folders is unknown.
    int taskbarValue(int ceiling) const;

private:
    struct Sample {
        qint64 atMs;
        qint64 bytes;
    };

    QLocale locale() const;

    qint64 m_averageMs;
    std::optional<QLocale> m_locale;
    ProgressReading m_latest;
    std::deque<Sample> m_samples;
};

} // namespace quillmere::engine
