/*
 * Turns successive snapshots of a run's counters into a speed, a time left, status texts and a
 * taskbar value. addReading keeps the newest snapshot whole and a short queue of time and run-byte
 * pairs, and the other methods work from these alone. The speed uses the run's bytes, which must
 * not fall within a run, while the counts and the time left use the current folder's. Negative
 * numbers mean unknown, and countsText leaves those parts out.
 */
#include "engine/progressstatus.h"

#include "common/sizetext.h"
#include "common/translation.h"
#include "platform/filesystem.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quillmere::engine {

namespace {

// Below this much history the speed is a guess from one burst; show none rather than a wild one.
constexpr qint64 MinimumSpanMs = 1000;

} // namespace

ProgressReading ProgressReading::of(const RunProgress &progress)
{
    ProgressReading reading;
    reading.foldersTotal = progress.foldersTotal;
    reading.foldersDone = progress.foldersDone;
    reading.folderFilesTotal = progress.folderFilesTotal;
    reading.folderBytesTotal = progress.folderBytesTotal;
    reading.folderFilesDone = progress.folderFilesDone;
    reading.folderBytesDone = progress.folderBytesDone;
    reading.runBytesDone = progress.runBytesDone;
    reading.runFilesDone = progress.runFilesDone;
    // The call fills verifying as well as returning the name, so the two belong together.
    reading.currentFile = progress.currentFile(&reading.verifying);
    return reading;
}

QString formatDuration(qint64 seconds)
{
    // Negative input shows as 0:00. Minutes are padded only behind hours: 725 seconds give 12:05,
    // 3723 give 1:02:03.
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
}

ProgressStatus::ProgressStatus(qint64 averageMs, std::optional<QLocale> locale)
    : m_averageMs(averageMs)
    , m_locale(std::move(locale))
{
}

QLocale ProgressStatus::locale() const
{
    return m_locale ? *m_locale : languageLocale();
}

// A second reading at the same millisecond replaces the last sample, so neighbouring samples
// always differ in time. With a 5000 ms window and one reading a second from 0, the reading at
// 7000 drops the samples at 0 and 1000 and keeps 2000 as the first.
void ProgressStatus::addReading(const ProgressReading &reading, qint64 atMs)
{
    // Counters that went back belong to another run: the old samples say nothing about it.
    if (!m_samples.empty() && (reading.runBytesDone < m_samples.back().bytes || atMs < m_samples.back().atMs))
        m_samples.clear();
    m_latest = reading;
    if (!m_samples.empty() && m_samples.back().atMs == atMs)
        m_samples.back().bytes = reading.runBytesDone;
    else
        m_samples.push_back({atMs, reading.runBytesDone});
    // Keep one sample at or before the start of the window, so the average spans all of it.
    while (m_samples.size() > 2 && m_samples[1].atMs <= atMs - m_averageMs)
        m_samples.pop_front();
}

double ProgressStatus::bytesPerSecond() const
{
    if (m_samples.size() < 2)
        return -1;
    const Sample &first = m_samples.front();
    const Sample &last = m_samples.back();
    const qint64 span = last.atMs - first.atMs;
    if (span < MinimumSpanMs)
        return -1;
    // The span check above also rules out a zero divisor. From 2,000,000 bytes at 1000 ms to
    // 8,000,000 at 4000 ms the result is 2,000,000 bytes a second.
    return double(last.bytes - first.bytes) * 1000.0 / double(span);
}

qint64 ProgressStatus::secondsLeft() const
{
    const double speed = bytesPerSecond();
    if (speed <= 0 || m_latest.folderBytesTotal <= 0)
        return -1;
    // If the bytes done pass the total, the time left becomes 0; a negative result would read as
    // unknown.
    const qint64 remaining = std::max<qint64>(m_latest.folderBytesTotal - m_latest.folderBytesDone, 0);
    // Rounded up: 2500 bytes at 1000 a second give 3, and 0 appears only when nothing remains.
    return qint64(std::ceil(double(remaining) / speed));
}

QString ProgressStatus::fileText() const
{
    if (m_latest.currentFile.isEmpty())
        return QString();
    const QString path = platform::displayPath(m_latest.currentFile);
    return m_latest.verifying ? translateText("Verifying: %1").arg(path) : path;
}

QString ProgressStatus::countsText() const
{
    const QLocale locale = this->locale();
    QStringList parts;
    if (m_latest.folderFilesTotal > 0)
        parts << translateText("%1 of %2 files")
                     .arg(locale.toString(m_latest.folderFilesDone), locale.toString(m_latest.folderFilesTotal));
    if (m_latest.folderBytesTotal > 0)
        parts << translateText("%1 of %2")
                     .arg(formatByteSize(m_latest.folderBytesDone, locale),
                          formatByteSize(m_latest.folderBytesTotal, locale));
    // A stalled copy has speed 0, which is still shown, but secondsLeft returns -1 for it, so its
    // time left disappears.
    const double speed = bytesPerSecond();
    if (speed >= 0)
        parts << translateText("%1/s").arg(formatByteSize(qint64(speed), locale));
    const qint64 left = secondsLeft();
    if (left >= 0)
        parts << translateText("%1 left").arg(formatDuration(left));
    return parts.join(QStringLiteral(", "));
}

QString ProgressStatus::summaryText(qint64 elapsedMs) const
{
    const QLocale locale = this->locale();
    if (m_latest.runFilesDone <= 0 && m_latest.runBytesDone <= 0)
        return {};
    return translateText("%1 files, %2 in %3")
        .arg(locale.toString(m_latest.runFilesDone), formatByteSize(m_latest.runBytesDone, locale),
             formatDuration(elapsedMs / 1000));
}

int ProgressStatus::taskbarValue(int ceiling) const
{
    if (m_latest.foldersTotal <= 0)
        return -1;
    // With 1 of 4 folders done and 50 of 200 bytes copied, this is 1.25 of 4, shown as 31. A last
    // folder counted as done while its byte counters still stand full pushes the sum past the
    // total; the final clamp holds it at ceiling.
    double folders = std::clamp(m_latest.foldersDone, 0, m_latest.foldersTotal);
    if (m_latest.folderBytesTotal > 0)
        folders += std::clamp(double(m_latest.folderBytesDone) / double(m_latest.folderBytesTotal), 0.0, 1.0);
    const int value = int(100.0 * folders / m_latest.foldersTotal);
    return std::clamp(value, 0, ceiling);
}

} // namespace quillmere::engine
