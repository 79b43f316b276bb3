// The worker's status line from hand-driven counters and explicit times: no clock, no timing.
#include "engine/progressstatus.h"
#include "engine/runprogress.h"

#include <QTest>

#include <semaphore>
#include <thread>

using quillmere::engine::formatDuration;
using quillmere::engine::ProgressReading;
using quillmere::engine::ProgressStatus;
using quillmere::engine::RunProgress;

namespace {

constexpr qint64 MB = 1024 * 1024;

ProgressReading folderReading(qint64 filesDone, qint64 filesTotal, qint64 bytesDone, qint64 bytesTotal,
                              qint64 runBytes)
{
    ProgressReading reading;
    reading.foldersTotal = 4;
    reading.foldersDone = 1;
    reading.folderFilesDone = filesDone;
    reading.folderFilesTotal = filesTotal;
    reading.folderBytesDone = bytesDone;
    reading.folderBytesTotal = bytesTotal;
    reading.runBytesDone = runBytes;
    return reading;
}

} // namespace

class TestProgressStatus final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00";
        QTest::newRow("seconds") << qint64(42) << "0:42";
        QTest::newRow("minutes") << qint64(725) << "12:05";
        QTest::newRow("hours") << qint64(3723) << "1:02:03";
        QTest::newRow("negative is none") << qint64(-5) << "0:00";
    }

    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(seconds), text);
    }

    void readsEveryCounterOfTheRun()
    {
        RunProgress progress;
        progress.foldersTotal = 3;
        progress.foldersDone = 2;
        progress.folderFilesTotal = 10;
        progress.folderFilesDone = 4;
        progress.folderBytesTotal = 1000;
        progress.folderBytesDone = 400;
        progress.runBytesDone = 5000;
        progress.runFilesDone = 25;
        progress.setCurrentFile("/src/a.bin");
        const ProgressReading reading = ProgressReading::of(progress);
        QCOMPARE(reading.foldersTotal, 3);
        QCOMPARE(reading.foldersDone, 2);
        QCOMPARE(reading.folderFilesTotal, 10);
        QCOMPARE(reading.folderFilesDone, 4);
        QCOMPARE(reading.folderBytesTotal, 1000);
        QCOMPARE(reading.folderBytesDone, 400);
        QCOMPARE(reading.runBytesDone, 5000);
        QCOMPARE(reading.runFilesDone, 25);
        QCOMPARE(reading.currentFile, QByteArray("/src/a.bin"));
    }

    // The speed is the average of the last five seconds: a burst long ago no longer counts, a
    // single early reading gives none, and the time left divides the folder's remaining bytes.
    void speedIsAMovingAverage()
    {
        ProgressStatus status(5000, QLocale::c());
        status.addReading(folderReading(0, 10, 0, 100 * MB, 0), 0);
        QCOMPARE(status.bytesPerSecond(), -1.0);
        QCOMPARE(status.secondsLeft(), -1);
        QCOMPARE(status.countsText(), "0 of 10 files, 0 bytes of 100.0 MiB");

        status.addReading(folderReading(1, 10, 4 * MB, 100 * MB, 4 * MB), 500);
        QCOMPARE(status.bytesPerSecond(), -1.0); // half a second is no average yet

        // 10 MB/s for the first 2 s, then 2 MB/s: after 8 s only the slow part is averaged.
        status.addReading(folderReading(2, 10, 20 * MB, 100 * MB, 20 * MB), 2000);
        QCOMPARE(status.bytesPerSecond(), 10.0 * MB);
        QCOMPARE(status.secondsLeft(), 8);
        for (qint64 second = 3; second <= 8; ++second)
            status.addReading(folderReading(3, 10, (20 + 2 * (second - 2)) * MB, 100 * MB, (20 + 2 * (second - 2)) * MB),
                              second * 1000);
        QCOMPARE(status.bytesPerSecond(), 2.0 * MB);
        QCOMPARE(status.secondsLeft(), 34); // (100 - 32) MB at 2 MB/s
        QCOMPARE(status.countsText(), "3 of 10 files, 32.0 MiB of 100.0 MiB, 2.0 MiB/s, 0:34 left");

        // A stall shows a speed of nothing and no time left, never a division by zero.
        for (qint64 second = 9; second <= 14; ++second)
            status.addReading(folderReading(3, 10, 32 * MB, 100 * MB, 32 * MB), second * 1000);
        QCOMPARE(status.bytesPerSecond(), 0.0);
        QCOMPARE(status.secondsLeft(), -1);
        QCOMPARE(status.countsText(), "3 of 10 files, 32.0 MiB of 100.0 MiB, 0 bytes/s");
    }

    void unknownTotalsLeaveTheirPartsOut()
    {
        ProgressStatus status(5000, QLocale::c());
        ProgressReading reading; // a run that fills nothing: an empty line, no taskbar share
        status.addReading(reading, 0);
        QCOMPARE(status.countsText(), QString());
        QCOMPARE(status.fileText(), QString());
        QCOMPARE(status.taskbarValue(95), -1);
        QCOMPARE(status.summaryText(60000), QString());

        reading.runBytesDone = 3 * MB;
        reading.runFilesDone = 7;
        reading.currentFile = "/src/big \xff.iso";
        status.addReading(reading, 2000);
        QCOMPARE(status.countsText(), "1.5 MiB/s"); // only the speed is known
        QVERIFY(status.fileText().startsWith(QStringLiteral("/src/big ")));
        QCOMPARE(status.summaryText(62500), "7 files, 3.0 MiB in 1:02");
    }

    void taskbarFollowsFoldersAndBytes_data()
    {
        QTest::addColumn<int>("foldersDone");
        QTest::addColumn<int>("foldersTotal");
        QTest::addColumn<qint64>("bytesDone");
        QTest::addColumn<qint64>("bytesTotal");
        QTest::addColumn<int>("value");
        QTest::newRow("first folder half done") << 0 << 2 << qint64(50) << qint64(100) << 25;
        QTest::newRow("second folder half done") << 1 << 2 << qint64(50) << qint64(100) << 75;
        QTest::newRow("last folder all but done stops at the ceiling") << 1 << 2 << qint64(99) << qint64(100) << 95;
        QTest::newRow("bytes beyond the total count as the folder") << 0 << 4 << qint64(500) << qint64(100) << 25;
        QTest::newRow("no byte total: whole folders") << 1 << 4 << qint64(0) << qint64(0) << 25;
        QTest::newRow("no folders known") << 0 << 0 << qint64(50) << qint64(100) << -1;
    }

    void taskbarFollowsFoldersAndBytes()
    {
        QFETCH(int, foldersDone);
        QFETCH(int, foldersTotal);
        QFETCH(qint64, bytesDone);
        QFETCH(qint64, bytesTotal);
        QFETCH(int, value);
        ProgressReading reading;
        reading.foldersDone = foldersDone;
        reading.foldersTotal = foldersTotal;
        reading.folderBytesDone = bytesDone;
        reading.folderBytesTotal = bytesTotal;
        ProgressStatus status;
        status.addReading(reading, 0);
        QCOMPARE(status.taskbarValue(95), value);
        QCOMPARE(status.bytesKnown(), foldersTotal > 0 && bytesTotal > 0);
    }

    // Two copying threads: one holds a large file for many readings while the other starts and
    // finishes small files. The line names the large file all along, never the small one started
    // last, and names the small one only once the large one is done.
    void statusLineNamesTheLargestFileInFlight()
    {
        RunProgress progress;
        ProgressStatus status(5000, QLocale::c());
        qint64 clockMs = 0; // the readings' clock, moved by hand
        std::binary_semaphore largeStarted{0}, smallDone{0}, nextSmall{0}, largeMayEnd{0};
        constexpr int SmallFiles = 3;

        std::thread large([&] {
            const RunProgress::FileInFlight inFlight(&progress, "/src/", "t1.iso", 2048 * MB);
            largeStarted.release();
            largeMayEnd.acquire();
        });
        largeStarted.acquire();
        std::thread small([&] {
            for (int i = 0; i < SmallFiles; ++i) {
                nextSmall.acquire();
                {
                    const RunProgress::FileInFlight inFlight(&progress, "/src/", QByteArray("t9.txt"), 2);
                    smallDone.release(); // read while the small file is in flight
                    nextSmall.acquire();
                }
                smallDone.release(); // and once it is done
            }
        });
        for (int i = 0; i < 2 * SmallFiles; ++i) {
            nextSmall.release();
            smallDone.acquire();
            clockMs += 250;
            status.addReading(ProgressReading::of(progress), clockMs);
            QCOMPARE(status.fileText(), QStringLiteral("/src/t1.iso"));
        }
        small.join();

        // The large one ends while a small one is still copying: that one is named now.
        std::binary_semaphore lastStarted{0}, lastMayEnd{0};
        std::thread last([&] {
            const RunProgress::FileInFlight inFlight(&progress, "/src/", "t10.txt", 2);
            lastStarted.release();
            lastMayEnd.acquire();
        });
        lastStarted.acquire();
        largeMayEnd.release();
        large.join();
        status.addReading(ProgressReading::of(progress), clockMs += 250);
        QCOMPARE(status.fileText(), QStringLiteral("/src/t10.txt"));
        lastMayEnd.release();
        last.join();
        status.addReading(ProgressReading::of(progress), clockMs += 250);
        QCOMPARE(status.fileText(), QString()); // nothing in flight between files
    }

    // While the copy of the file named is read back, the status line says so; the mark goes with
    // the file, not with whichever file is named next.
    void verifyingIsShownForTheFileReadBack()
    {
        RunProgress progress;
        ProgressStatus status(5000, QLocale::c());
        {
            RunProgress::FileInFlight large(&progress, "/src/", "big.iso", 2048 * MB);
            RunProgress::FileInFlight small(&progress, "/src/", "small.txt", 2);
            small.setVerifying(); // not the file named
            status.addReading(ProgressReading::of(progress), 250);
            QCOMPARE(status.fileText(), QStringLiteral("/src/big.iso"));
            large.setVerifying();
            status.addReading(ProgressReading::of(progress), 500);
            QCOMPARE(status.fileText(), QStringLiteral("Verifying: /src/big.iso"));
        }
        RunProgress::FileInFlight next(&progress, "/src/", "next.iso", 1);
        status.addReading(ProgressReading::of(progress), 750);
        QCOMPARE(status.fileText(), QStringLiteral("/src/next.iso"));
    }

    // Counters that went back (a new run in the same status) start the average afresh.
    void countersGoingBackRestartTheAverage()
    {
        ProgressStatus status(5000, QLocale::c());
        status.addReading(folderReading(0, 1, 0, MB, 0), 0);
        status.addReading(folderReading(0, 1, MB, MB, 10 * MB), 1000);
        QCOMPARE(status.bytesPerSecond(), 10.0 * MB);
        status.addReading(folderReading(0, 1, 0, MB, 0), 2000);
        QCOMPARE(status.bytesPerSecond(), -1.0);
    }
};

QTEST_GUILESS_MAIN(TestProgressStatus)
#include "test_progressstatus.moc"
