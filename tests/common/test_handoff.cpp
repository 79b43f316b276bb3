// The hand-off between the programs: what the main program writes (job file, option words, the
// Action mark) is what the worker reads.
#include "common/handoff.h"
#include "common/jobfile.h"
#include "common/optionwords.h"
#include "common/settingsfile.h"

#include "support/optionflags.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

class HandoffTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jobFileRoundTrip_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("sources"); // as the worker reads them back

        QTest::newRow("usual job") << "/t" << QStringList{"/a", "/b c"} << QStringList{"/a", "/b c"};
        QTest::newRow("no sources") << "/t" << QStringList{} << QStringList{};
        QTest::newRow("non-ASCII and blanks kept in sources")
            << QString::fromUtf8("/zi\u00ebl/\u76ee\u6a19") << QStringList{" /a ", QString::fromUtf8("/\u00fc b")}
            << QStringList{" /a ", QString::fromUtf8("/\u00fc b")};
        // An empty line is no folder: never written as a source.
        QTest::newRow("empty entries left out") << "/t" << QStringList{"", "/a", ""} << QStringList{"/a"};
        QTest::newRow("source looking like a target line") << "/t" << QStringList{"outputfolder:/x", "/OutputFolder"}
                                                           << QStringList{"outputfolder:/x", "/OutputFolder"};
    }

    void jobFileRoundTrip()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, sources);
        QTemporaryDir dataFolder;
        const QString folder = dataFolder.path() + QLatin1Char('/');

        // The main program's path: its lines, written as merge.txt in the data folder.
        const QStringList lines = jobFileLines(target, entries, {}, {});
        QVERIFY(writeJobFile(folder, lines).ok());
        QCOMPARE(jobFilePath(folder), folder + QLatin1String(JobFileName));

        // The worker's path.
        const MergeJob job = readJobFile(jobFilePath(folder));
        QCOMPARE(job.targetFolder, target);
        QCOMPARE(job.sourceFolders(), sources);
        QCOMPARE(job.lines.size(), sources.size() + 1);
        // And the main program reads its list back the same way.
        QCOMPARE(restoredEntries(folder), sources);
    }

    // A job file edited by hand: its UTF-8 mark decides even when one byte is not UTF-8, so the
    // folders on the other lines are still found.
    void markedJobFileWithAnInvalidByte()
    {
        QTemporaryDir dataFolder;
        const QString folder = dataFolder.path() + QLatin1Char('/');
        QFile file(jobFilePath(folder));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xef\xbb\xbfOutputFolder:/ziel\xc3\xa9\r\n/src\xc3\xa9\r\n/bad\xe9\r\n/\xc3\xbc\r\n");
        file.close();

        const MergeJob job = readJobFile(jobFilePath(folder));
        QCOMPARE(job.targetFolder, QStringLiteral("/zielé"));
        QCOMPARE(job.sourceFolders(), (QStringList{"/srcé", "/bad\uFFFD", "/ü"}));
        QCOMPARE(restoredEntries(folder), job.sourceFolders());
    }

    void optionWordsRoundTrip_data()
    {
        QTest::addColumn<bool>("autoClose");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("mergeType");
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("flags"); // a=autoclose m=move s=structure o=original n=numbered

        const int copy = int(MergeMethod::Copy), move = int(MergeMethod::Move);
        const int root = int(MergeType::IntoRoot), tree = int(MergeType::PreserveFolderStructure);
        const int numbered = int(ExistingFiles::CreateNumberedCopy), keep = int(ExistingFiles::PreserveOriginalFile),
                  overwrite = int(ExistingFiles::Overwrite);
        QTest::newRow("initial choices") << false << copy << root << numbered << "n";
        QTest::newRow("overwrite: no word, no flag") << false << copy << root << overwrite << "";
        QTest::newRow("everything on") << true << move << tree << keep << "amso";
        QTest::newRow("numbered with structure") << false << move << tree << numbered << "msn";
    }

    void optionWordsRoundTrip()
    {
        QFETCH(bool, autoClose);
        QFETCH(int, method);
        QFETCH(int, mergeType);
        QFETCH(int, existing);
        QFETCH(QString, flags);
        const LaunchOptions launch{autoClose, MergeMethod(method), MergeType(mergeType), ExistingFiles(existing)};
        const MergeOptions options = readOptionWords(buildOptionWords(launch));
        QCOMPARE(testsupport::optionFlags(options), flags);
    }

    // The two later options are words of their own at the end, only when chosen: a worker that
    // does not know them skips them and reads every earlier word as before.
    void laterOptionsComeLastAndOnlyWhenChosen_data()
    {
        QTest::addColumn<bool>("skipIdentical");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("flags");
        QTest::newRow("neither") << false << false << QStringList{"move", "createnumberedcopy"} << "mn";
        QTest::newRow("skip identical") << true << false
                                        << QStringList{"move", "createnumberedcopy", "skipidentical"} << "mni";
        QTest::newRow("verify") << false << true << QStringList{"move", "createnumberedcopy", "verify"} << "mnv";
        QTest::newRow("both") << true << true << QStringList{"move", "createnumberedcopy", "skipidentical", "verify"}
                              << "mniv";
    }

    void laterOptionsComeLastAndOnlyWhenChosen()
    {
        QFETCH(bool, skipIdentical);
        QFETCH(bool, verify);
        QFETCH(QStringList, words);
        QFETCH(QString, flags);
        LaunchOptions launch;
        launch.method = MergeMethod::Move;
        launch.skipIdentical = skipIdentical;
        launch.verify = verify;
        QCOMPARE(buildOptionWords(launch), words);
        QCOMPARE(testsupport::optionFlags(readOptionWords(words)), flags);
        // Compared exactly, as every word is.
        QCOMPARE(testsupport::optionFlags(readOptionWords({"SkipIdentical", "Verify", "verify "})), QString());
    }

    void everyWordIsReadBackAsItself()
    {
        for (const OptionWord word :
             {OptionWord::AutoClose, OptionWord::Move, OptionWord::PreserveFolderStructure,
              OptionWord::PreserveOriginalFile, OptionWord::CreateNumberedCopy, OptionWord::SkipIdentical,
              OptionWord::Verify}) {
            QVERIFY(!optionWordText(word).isEmpty());
            QCOMPARE(parseOptionWord(optionWordText(word)), std::optional<OptionWord>(word));
        }
    }

    void jobMarkRoundTrip()
    {
        QTemporaryDir dataFolder;
        SettingsFile settings(dataFolder.path() + QLatin1Char('/'));
        QVERIFY(!isJobPending(settings));
        QVERIFY(setJobMark(settings, JobMark::Pending));
        QCOMPARE(settings.readString(SettingKey::Action), QStringLiteral("1"));
        QVERIFY(isJobPending(SettingsFile(dataFolder.path() + QLatin1Char('/'))));
        QVERIFY(setJobMark(settings, JobMark::Done));
        QCOMPARE(settings.readString(SettingKey::Action), QStringLiteral("0"));
        QVERIFY(!isJobPending(settings));
    }
};

QTEST_GUILESS_MAIN(HandoffTest)
#include "test_handoff.moc"
