// Runs a job in the real worker window (offscreen) and prints how long it took, the longest the
// window's event loop went without a turn, and how many turns took longer than 50 ms.
// Usage: bench_worker <merge.txt> [option words...]
// The job runs from a throwaway program folder (settings.ini and merge.txt there make it the
// worker's data folder, so the report and journal go there too); the user's trash, taskbar and
// notifications are left alone.

#include "platform/notifications.h"
#include "platform/taskbarprogress.h"
#include "platform/trash.h"
#include "worker/workerwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace quillmere;

namespace {

class NoTaskbar final : public platform::TaskbarProgress
{
public:
    int value() const override { return m_value; }
    State state() const override { return m_state; }
    void setProgress(int value, State state) override
    {
        m_value = value;
        m_state = state;
    }

private:
    int m_value = 0;
    State m_state{};
};

class NoNotifications final : public platform::Notifications
{
public:
    void show(const platform::Notification &) override {}
};

// A move's folders stay where they are: the benchmark measures the window, not the trash.
class KeepingTrash final : public platform::Trash
{
public:
    platform::TrashResult moveToTrash(const QByteArray &) override { return platform::TrashEntry(); }
};

int usage()
{
    std::fprintf(stderr, "usage: bench_worker <merge.txt> [option words...]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();

    QTemporaryDir program;
    QTemporaryDir runtime;
    if (!program.isValid() || !runtime.isValid())
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QFile settings(program.filePath(QStringLiteral("settings.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[Settings]\r\nAction=1\r\n") < 0)
        return 1;
    settings.close();
    if (!QFile::copy(arguments[1], program.filePath(QStringLiteral("merge.txt"))))
        return 1;

    KeepingTrash trash;
    worker::WorkerSeams seams;
    seams.taskbar = std::make_unique<NoTaskbar>();
    seams.notifications = std::make_unique<NoNotifications>();
    seams.trash = &trash;
    worker::WorkerWindow window(program.path(), arguments.mid(2), std::move(seams));
    if (!window.prepare())
        return 1;

    // A timer of 1 ms: the gap between two of its ticks is how long the loop was busy elsewhere.
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    int longStalls = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        longestStall = std::max(longestStall, gap);
        if (gap > 50) {
            ++longStalls;
            // When it happened tells what it was: the start, the run's end, a folder's end.
            std::fprintf(stderr, "stall of %lld ms ending %lld ms after the start\n", gap, clock.elapsed());
        }
    });
    QTimer ended;
    QObject::connect(&ended, &QTimer::timeout, [&] {
        const QString title = window.windowTitle();
        if (title.contains(QStringLiteral("Completed!")) || title.contains(QStringLiteral("Canceled!")))
            QApplication::quit();
    });
    clock.start();
    sinceTick.start();
    ticker.start(1);
    ended.start(20);
    window.show();
    QApplication::exec();
    std::printf("ms %lld stall_ms %lld stalls_over_50ms %d exit %d\n", clock.elapsed(), longestStall, longStalls,
                window.exitCode());
    return 0;
}
