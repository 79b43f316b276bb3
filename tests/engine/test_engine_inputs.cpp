// The worker's inputs: option words from the command line and the job file merge.txt.
#include "enginefixture.h"

#include "common/jobfile.h"
#include "common/optionwords.h"

#include "support/optionflags.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using namespace quillmere::engine;

// Checks that hand-made option words and raw job file bytes are parsed into the expected flags,
// target and source folders. Qt Test pairs each slot with the one of the same name ending in _data
// and runs it once per row, so column names and types must match the QFETCH calls. The rows share
// no state, because each job file row gets its own temporary folder.
class EngineInputsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionWords_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("flags"); // a=autoclose m=move s=structure o=original n=numbered

        QTest::newRow("none: copy, flat, overwrite") << QStringList{} << "";
        QTest::newRow("all words") << QStringList{"autoclose", "move", "preservefolderstructure",
                                                  "preserveoriginalfile", "createnumberedcopy"}
                                   << "amson";
        QTest::newRow("preserve is a synonym") << QStringList{"preserve"} << "s";
        QTest::newRow("case matters") << QStringList{"Move", "AUTOCLOSE", "Preserve"} << "";
        // The two spellings of the structure word set one flag, so four words give only "ms".
        QTest::newRow("repeats change nothing") << QStringList{"move", "move", "preserve", "preservefolderstructure"}
                                                << "ms";
        // Words are compared whole and untrimmed: a trailing blank is enough to make "move "
        // unknown, and unknown words are skipped without an error.
        QTest::newRow("near misses ignored") << QStringList{"move ", "-move", "preserveoriginal", "numbered", ""}
                                             << "";
        // Neither policy word cancels the other. The expected "on" follows the fixed letter order
        // of optionFlags, not the order of the words.
        QTest::newRow("both policies") << QStringList{"createnumberedcopy", "preserveoriginalfile"} << "on";
    }

    void optionWords()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, flags);
        const MergeOptions options = readOptionWords(words);
        QCOMPARE(testsupport::optionFlags(options), flags);
    }

    void jobFile_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("bytes");
        // Counts the target line too, so a usual job has one line more than it has sources.
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("sources");

        const QByteArray bom("\xEF\xBB\xBF");
        QTest::newRow("missing file") << false << QByteArray() << 0 << "" << QStringList{};
        QTest::newRow("empty file") << true << QByteArray() << 0 << "" << QStringList{};
        QTest::newRow("only the first line") << true << bom + "OutputFolder:/t\r\n" << 1 << "/t" << QStringList{};
        QTest::newRow("usual job") << true << bom + "OutputFolder:/t\r\n/a\r\n/b c\r\n" << 3 << "/t"
                                   << QStringList{"/a", "/b c"};
        // Trimming the target also removes the tab and the trailing \x01, while the blank inside
        // "/t x" stays.
        QTest::newRow("blanks around the target dropped, sources kept as they are")
            << true << QByteArray("OutputFolder:  \t/t x \x01\r\n /a \r\n") << 2 << "/t x" << QStringList{" /a "};
        // The first line is never taken as a source, even when it yields no target: two lines, one
        // source.
        QTest::newRow("lower-case prefix gives no target")
            << true << QByteArray("outputfolder:/t\r\n/a\r\n") << 2 << "" << QStringList{"/a"};
        QTest::newRow("no prefix gives no target") << true << QByteArray("/t\r\n/a\r\n") << 2 << "" << QStringList{"/a"};
        QTest::newRow("empty source line stays an empty path")
            << true << QByteArray("OutputFolder:/t\r\n\r\n/a\r\n") << 3 << "/t" << QStringList{"", "/a"};
        // With no UTF-8 mark and bytes that are not valid UTF-8, the text is read as Windows-1252,
        // where \x80 is the euro sign.
        QTest::newRow("Windows-1252 bytes") << true << QByteArray("OutputFolder:/t\xe9\r\n/caf\xe9 \x80\r\n") << 2
                                            << "/t\u00e9" << QStringList{"/caf\u00e9 \u20ac"};
        QTest::newRow("LF only, no final break") << true << QByteArray("OutputFolder:/t\n/a\n/b") << 3 << "/t"
                                                 << QStringList{"/a", "/b"};
        // The explicit lengths, 25 and 4, are needed because a plain literal would end at its
        // first NUL.
        QTest::newRow("NUL inside a line is kept")
            << true << QByteArray("OutputFolder:/t\0x\r\n/a\0b\r\n", 25) << 2 << QString::fromUtf8("/t\0x", 4)
            << QStringList{QString::fromUtf8("/a\0b", 4)};
        QTest::newRow("long line") << true << "OutputFolder:/t\r\n/" + QByteArray(100000, 'x') + "\r\n" << 2 << "/t"
                                   << QStringList{"/" + QString(100000, 'x')};
    }

    void jobFile()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, bytes);
        QFETCH(int, lineCount);
        QFETCH(QString, target);
        QFETCH(QStringList, sources);
        QTemporaryDir dir;
        const QString path = dir.filePath("merge.txt");
        // The "missing file" row leaves the path uncreated, which keeps it distinct from the empty
        // file.
        if (present)
            QVERIFY(testsupport::writeFile(path, bytes));
        const MergeJob job = readJobFile(path);
        QCOMPARE(job.lines.size(), lineCount);
        QCOMPARE(job.targetFolder, target);
        QCOMPARE(job.sourceFolders(), sources);
    }
};

QTEST_GUILESS_MAIN(EngineInputsTest)
#include "test_engine_inputs.moc"
