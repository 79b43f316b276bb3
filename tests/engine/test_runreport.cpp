// The run report: a CSV file read back as a spreadsheet would read it, its name, its pruning,
// and a folder that cannot take it.
#include "enginefixture.h"

#include "platform/filecopy.h"
#include "platform/filesystem.h"
#include "engine/logtext.h"
#include "engine/runreport.h"
#include "support/otheruser.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using namespace quillmere::engine;
using testsupport::MountGuard;

namespace {

// Hands made-up plans to RunReport and compares the CSV it leaves in a temporary folder with the
// rows expected. The usual path is begin, addFolder for a plan, finish, then path() to find the
// file, which readReport and parseCsv turn back into records. No merge takes place: results,
// errors and refusals are set by hand in the plans, so paths such as /src/a stand for no real
// files. csvLine and pruneReports are also called directly. The tests share this fixed start time,
// from which report names, time rows and the ages of old reports follow, so expected values can be
// literals.
const QDateTime StartedAt(QDate(2026, 12, 15), QTime(9, 35, 2));

// RFC 4180 as a spreadsheet reads it: quoted fields may hold commas, quotes and line breaks.
QList<QStringList> parseCsv(const QString &text)
{
    // A field grows until a comma ends it, and a record until CR LF ends it. An empty line
    // therefore gives a record of one empty field, not an empty record, which is why the blank
    // line is written as {""} in the expected rows.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one. This case must come before the closing
            // quote, or "say ""hi""" would end its quoting at the first inner quote.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting wherever it stands in an unquoted field, and is not itself
            // part of the value.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            // A CR or LF that is not part of a CR LF pair also lands here and stays in the field,
            // so a row ended by a bare LF would run into the next one and fail the comparison.
            field += c;
        }
    }
    // Text after the last CR LF is dropped. A report whose last row lacks its line end thus comes
    // back one record short.
    return records;
}

// A result of 0 means the copy succeeded; otherwise it holds an errno value such as ENOSPC or one
// of the platform's own codes such as CopyMismatch.
PlannedFile file(const char *source, const char *target, FileAction action, qint64 size, int result = 0)
{
    PlannedFile planned;
    planned.sourcePath = source; // relative to its plan's folder
    planned.targetPath = target;
    planned.action = action;
    planned.size = size;
    planned.result = result;
    return planned;
}

// A report that cannot be opened reads as no bytes, so the caller's comparison fails instead of
// this helper.
QByteArray readReport(const QString &path)
{
    QFile report(path);
    return report.open(QIODevice::ReadOnly) ? report.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once for each row and takes its values with QFETCH.
class TestRunReport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every kind of row, read back: options and totals on top, a blank line, then the table.
    void rowsForEveryActionAndFailure()
    {
        QTemporaryDir dir;
        // Neither data nor reports exists in the new temporary folder, so the report has to make
        // both levels.
        const QString folder = dir.filePath(QStringLiteral("data/reports"));
        quillmere::MergeOptions options;
        options.move = true;
        options.preserveStructure = true;
        options.numberedCopy = true;
        RunReport report(folder, options, enginetest::makeJob(QStringLiteral("/target"), {}), StartedAt);
        QVERIFY(report.begin());

        FolderPlan first;
        first.sourceFolder = QStringLiteral("/src/a");
        first.sourcePath = "/src/a";
        PlannedFile sub = file("sub", "sub", FileAction::Copy, 0);
        // A folder gets its own row, "Create folder" with an empty size, but is left out of "Files
        // copied".
        sub.isFolder = true;
        // This file fails in the plan, through its action and error, while e.txt below fails in
        // the copying, through its result. Both become "Failed" rows, which makes the 2 of "Files
        // failed".
        PlannedFile fifo = file("pipe", "pipe", FileAction::Fail, 0);
        fifo.error = quillmere::platform::NotARegularFile;
        PlannedFile moved = file("f.txt", "f (2).txt", FileAction::CopyNumbered, 13);
        // The published path replaces the planned one in the Target column: the row shows f
        // (3).txt, not f (2).txt.
        moved.setPublishedPath("f (3).txt"); // the target changed after planning
        first.files = {sub,
                       file("sub/a.txt", "sub/a.txt", FileAction::Copy, 3),
                       file("b.txt", "b (2).txt", FileAction::CopyNumbered, 5),
                       file("c.txt", "c.txt", FileAction::KeepOriginal, 7),
                       file("d.txt", "d.txt", FileAction::Overwrite, 11),
                       fifo,
                       file("e.txt", "e.txt", FileAction::Copy, 17, ENOSPC),
                       moved,
                       file("=1+1", "=1+1", FileAction::Copy, 1),
                       file("we,\"ird\".txt", "we,\"ird\".txt", FileAction::Copy, 2)};
        report.addFolder(first);
        // A folder refused as a whole gets a single row with its source and reason. It counts as
        // one of the 2 source folders, but not among the failed files.
        FolderPlan refused;
        refused.sourceFolder = QStringLiteral("/src/missing");
        refused.sourcePath = "/src/missing";
        refused.errorText = QStringLiteral("Directory not found!");
        report.addFolder(refused);

        // 83 seconds after 09:35:02 is 09:36:25, and the time taken is written as 1:23.
        QVERIFY(report.finish(RunOutcome::Finished, StartedAt.addSecs(83)));
        QCOMPARE(report.path(), folder + QStringLiteral("/merge-20261215-093502.csv"));
        const QByteArray bytes = readReport(report.path());
        // The file opens with the three bytes of the UTF-8 byte order mark, which mid(3) cuts off
        // before parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> records = parseCsv(QString::fromUtf8(bytes.mid(3)));

        // The bytes copied are those of the six files that succeeded: 3 + 5 + 11 + 13 + 1 + 2 =
        // 35. The kept c.txt (7) and the failed e.txt (17) are left out. The target =1+1 gains an
        // apostrophe so that a spreadsheet does not take it for a formula; its source field starts
        // with a slash and needs none.
        const QList<QStringList> expected = {
            {"Started:", "2026-12-15 09:35:02"},
            {"Finished:", "2026-12-15 09:36:25"},
            {"Time taken:", "1:23"},
            {"Result:", "Completed!"},
            {"Target Folder:", "/target"},
            {"Method:", "Move"},
            {"Merge Type:", "Preserve folder structure"},
            {"Existing Files:", "Create numbered copy"},
            {"Source folders:", "2"},
            {"Files copied:", "6"},
            {"Files kept:", "1"},
            {"Files failed:", "2"},
            {"Files not copied:", "0"},
            {"Bytes copied:", "35"},
            {""},
            {"Source", "Target", "Action", "Size", "Result", "Reason"},
            {"/src/a/sub", "sub", "Create folder", "", "OK", ""},
            {"/src/a/sub/a.txt", "sub/a.txt", "Copy", "3", "OK", ""},
            {"/src/a/b.txt", "b (2).txt", "Create numbered copy", "5", "OK", ""},
            {"/src/a/c.txt", "c.txt", "Preserve original file", "7", "OK", ""},
            {"/src/a/d.txt", "d.txt", "Overwrite", "11", "OK", ""},
            {"/src/a/pipe", "pipe", "Skip", "0", "Failed", fileErrorText(quillmere::platform::NotARegularFile)},
            {"/src/a/e.txt", "e.txt", "Copy", "17", "Failed", errorNumberText(ENOSPC)},
            {"/src/a/f.txt", "f (3).txt", "Create numbered copy", "13", "OK", ""},
            {"/src/a/=1+1", "'=1+1", "Copy", "1", "OK", ""},
            {"/src/a/we,\"ird\".txt", "we,\"ird\".txt", "Copy", "2", "OK", ""},
            {"/src/missing", "", "", "", "Failed", "Directory not found!"},
        };
        QCOMPARE(records, expected);
        // The expected row above takes its reason from fileErrorText itself and would match
        // whatever that returned, so the wording is pinned here.
        QCOMPARE(fileErrorText(quillmere::platform::NotARegularFile), QStringLiteral("Not a regular file"));
    }

    // Skipped identical files, a clash that could not be compared, verified copies and a folder
    // refused for want of space, whose files are each named as not copied and counted.
    void identicalVerifiedAndRefusedFiles()
    {
        QTemporaryDir dir;
        quillmere::MergeOptions options;
        // This option adds the "Files identical" line to the head, and verify adds the seventh
        // column, "Verified". The test above sets neither and expects neither.
        options.skipIdentical = true;
        options.verify = true;
        RunReport report(dir.path(), options, enginetest::makeJob(QStringLiteral("/target"), {}), StartedAt);
        QVERIFY(report.begin());

        FolderPlan done;
        done.sourceFolder = QStringLiteral("/src/a");
        done.sourcePath = "/src/a";
        PlannedFile copied = file("new.txt", "new.txt", FileAction::Copy, 3);
        copied.verified = true;
        PlannedFile uncompared = file("b.txt", "b (2).txt", FileAction::CopyNumbered, 5);
        // A failed comparison does not fail the copy: the row stays "OK", the file counts as
        // copied, and the error appears only as its reason.
        uncompared.compareError = EACCES;
        uncompared.verified = true;
        // Of these four, two count as copied with 3 + 5 = 8 bytes, one as identical and one as
        // failed. The mismatch reads "No" under Verified, while the skipped file, which was never
        // copied, leaves that field empty.
        done.files = {copied, file("same.txt", "same (2).txt", FileAction::Identical, 7), uncompared,
                      file("bad.bin", "bad.bin", FileAction::Copy, 11, quillmere::platform::CopyMismatch)};
        report.addFolder(done);
        FolderPlan refused;
        refused.sourceFolder = QStringLiteral("/src/big");
        refused.sourcePath = "/src/big";
        refused.errorText = QStringLiteral("Not enough free space: needs 2.0 MiB, 1.0 MiB free");
        // The folder among the refused files gets no row and is not counted, so three entries give
        // "Files not copied: 2".
        PlannedFile sub = file("sub", "sub", FileAction::Copy, 0);
        sub.isFolder = true;
        refused.refusedFiles = {file("one.iso", "one.iso", FileAction::Copy, 1000), sub,
                                file("sub/two.iso", "two (2).iso", FileAction::CopyNumbered, 2000)};
        report.addFolder(refused);

        QVERIFY(report.finish(RunOutcome::Finished, StartedAt));
        const QList<QStringList> records = parseCsv(QString::fromUtf8(readReport(report.path()).mid(3)));
        // The first record of one empty field parts the head from the table. indexOf gives -1 when
        // there is none, and the slices below would then be meaningless.
        const qsizetype blank = records.indexOf(QStringList{""});
        QVERIFY(blank > 0);
        // Skips the eight lines from "Started:" to "Existing Files:", leaving the counts.
        const QList<QStringList> head = records.mid(8, blank - 8);
        QCOMPARE(head, (QList<QStringList>{{"Source folders:", "2"},
                                           {"Files copied:", "2"},
                                           {"Files kept:", "0"},
                                           {"Files failed:", "1"},
                                           {"Files not copied:", "2"},
                                           {"Files identical:", "1"},
                                           {"Bytes copied:", "8"}}));
        const QString refusal = refused.errorText;
        QCOMPARE(records.mid(blank + 1),
                 (QList<QStringList>{
                     {"Source", "Target", "Action", "Size", "Result", "Reason", "Verified"},
                     {"/src/a/new.txt", "new.txt", "Copy", "3", "OK", "", "Yes"},
                     {"/src/a/same.txt", "same (2).txt", "Skip", "7", "Identical: skipped", "", ""},
                     {"/src/a/b.txt", "b (2).txt", "Create numbered copy", "5", "OK",
                      "Not compared: " + errorNumberText(EACCES), "Yes"},
                     {"/src/a/bad.bin", "bad.bin", "Copy", "11", "Failed",
                      fileErrorText(quillmere::platform::CopyMismatch), "No"},
                     {"/src/big", "", "", "", "Failed", refusal, ""},
                     {"/src/big/one.iso", "one.iso", "Copy", "1000", "Not copied", refusal, ""},
                     {"/src/big/sub/two.iso", "two (2).iso", "Create numbered copy", "2000", "Not copied", refusal, ""},
                 }));
        // The head is read by its lines' order, which the new lines below it leave as it was.
        const ReportHead read = readReportHead(report.path());
        QCOMPARE(read.filesCopied, QStringLiteral("2"));
        QCOMPARE(read.filesFailed, QStringLiteral("1"));
    }

    void fieldsAreQuotedOnlyWhereNeeded_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("plain") << "a b.txt" << QByteArray("a b.txt\r\n");
        // A lone empty field is written as a bare line end, without quotes.
        QTest::newRow("empty") << "" << QByteArray("\r\n");
        QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"\r\n");
        QTest::newRow("quote") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"\r\n");
        QTest::newRow("line break") << "a\nb" << QByteArray("\"a\nb\"\r\n");
        // The apostrophe alone does not call for quotes; this field has no comma, quote or line
        // break.
        QTest::newRow("formula") << "=SUM(A1)" << QByteArray("'=SUM(A1)\r\n");
        QTest::newRow("minus") << "-x" << QByteArray("'-x\r\n");
        QTest::newRow("at sign") << "@x" << QByteArray("'@x\r\n");
        // The comma is what brings the quotes here; the accented letters are written as their
        // UTF-8 bytes.
        QTest::newRow("non-ASCII") << QString::fromUtf8("é,ü") << QByteArray("\"\xC3\xA9,\xC3\xBC\"\r\n");
    }

    void fieldsAreQuotedOnlyWhereNeeded()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, record);
        QCOMPARE(csvLine({field}), record);
        // The same field must be written alike when another follows. chopped(2) takes off the CR
        // LF, so a,b gives "a,b",x and the empty field gives just ,x.
        QCOMPARE(csvLine({field, QStringLiteral("x")}), record.chopped(2) + ",x\r\n");
    }

    // A row's path fields, written from the names' own bytes where they can be, come out as the
    // names decoded and written as any text; a verified run's row has its seventh field.
    void pathFieldsAsAnyText_data()
    {
        // Names are held as bytes because a file name on Unix need not be valid UTF-8, and a
        // QString could not carry the broken ones unchanged.
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("a b.txt");
        QTest::newRow("non-ASCII") << QByteArray("\xC3\xA9t\xC3\xA9.txt");
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9.txt");
        // C3 opens a two-byte sequence, and the name ends before its second byte.
        QTest::newRow("cut sequence") << QByteArray("a\xC3");
        // The mark opens the target field but sits inside the source field, behind /src/. The
        // formula, minus and tab names below likewise lead only the target field.
        QTest::newRow("byte order mark first") << QByteArray("\xEF\xBB\xBFname");
        QTest::newRow("comma") << QByteArray("a,b");
        QTest::newRow("quote") << QByteArray("say \"hi\"");
        QTest::newRow("line break") << QByteArray("a\nb");
        QTest::newRow("formula") << QByteArray("=1+1");
        QTest::newRow("minus") << QByteArray("-x");
        QTest::newRow("tab first") << QByteArray("\tx");
    }

    void pathFieldsAsAnyText()
    {
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        quillmere::MergeOptions options;
        options.verify = true;
        RunReport report(dir.filePath(QStringLiteral("reports")), options,
                         enginetest::makeJob(QStringLiteral("/target"), {}), StartedAt);
        QVERIFY(report.begin());
        FolderPlan plan;
        plan.sourceFolder = QStringLiteral("/src");
        plan.sourcePath = "/src";
        PlannedFile copied = file(name.constData(), name.constData(), FileAction::Copy, 42);
        copied.verified = true;
        plan.files = {copied};
        report.addFolder(plan);
        QVERIFY(report.finish(RunOutcome::Finished, StartedAt));
        // Built by decoding the names with displayPath and passing them through csvLine, so the
        // test holds the report to the same bytes as that longer way.
        const QByteArray expected = csvLine({quillmere::platform::displayPath("/src/" + name),
                                             quillmere::platform::displayPath(name), QStringLiteral("Copy"),
                                             QStringLiteral("42"), QStringLiteral("OK"), QString(),
                                             QStringLiteral("Yes")});
        // The plan has one file, so its row is the last in the report and the head need not be
        // compared.
        QVERIFY2(readReport(report.path()).endsWith(expected), expected.constData());
    }

    // A second report of the same second gets "-2"; a cancelled run is a report too.
    void namesNeverReplaceAReport()
    {
        QTemporaryDir dir;
        QStringList paths;
        // The start time is the same in each round, so only the files already in the folder can
        // make the names differ. No plan is added: a run cancelled before its first folder still
        // yields a report.
        for (int run = 0; run < 3; ++run) {
            RunReport report(dir.path(), {}, enginetest::makeJob(QStringLiteral("/t"), {}), StartedAt);
            QVERIFY(report.begin());
            QVERIFY(report.finish(RunOutcome::Cancelled, StartedAt));
            paths << QFileInfo(report.path()).fileName();
            QVERIFY(readReport(report.path()).contains("Result:,Canceled!\r\n"));
        }
        QCOMPARE(paths, (QStringList{"merge-20261215-093502.csv", "merge-20261215-093502-2.csv",
                                     "merge-20261215-093502-3.csv"}));
        // Nothing else is left in the folder but each report's journal: no scratch or half-written file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"merge-20261215-093502-2.csv", "merge-20261215-093502-2.journal",
                              "merge-20261215-093502-3.csv", "merge-20261215-093502-3.journal",
                              "merge-20261215-093502.csv", "merge-20261215-093502.journal"}));
    }

    // The newest 50 by the time in their names stay; files of other names are not the reports'.
    void pruningKeepsTheNewestFifty()
    {
        QTemporaryDir dir;
        QStringList reports;
        // One report a minute, from 09:35:02 to 10:26:02, with the oldest first in the list.
        for (int n = 0; n < 52; ++n)
            reports << reportFileName(StartedAt.addSecs(60 * n));
        // This makes 53 reports, so three must go. It is written last of them though its name
        // makes it the second oldest; pruning by modification time would wrongly keep it.
        reports << QStringLiteral("merge-20261215-093502-2.csv"); // newer than the first, older than the second
        // Near misses: no time in the name, something after .csv, another prefix, and a date one
        // digit short.
        const QStringList others = {"merge-notes.csv", "merge-20261215-093502.csv.bak", "other.csv",
                                    "merge-2026121-093502.csv"};
        for (const QString &name : reports + others)
            QVERIFY(enginetest::writeFile(dir.filePath(name), "x"));

        int error = 0;
        const std::unique_ptr<quillmere::platform::OwnFolder> held =
            quillmere::platform::OwnFolder::open(QFile::encodeName(dir.path()), &error);
        QVERIFY(held);
        pruneReports(*held, 50);
        // Gone: the first minute's two reports and the second minute's one.
        QStringList expected = reports.mid(2, 50) + others;
        // The folder is listed in name order, so the expected names are sorted to match.
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);

        // A new report prunes on its own: the oldest left goes.
        RunReport report(dir.path(), {}, enginetest::makeJob(QStringLiteral("/t"), {}), StartedAt.addDays(1));
        QVERIFY(report.begin());
        QVERIFY(report.finish(RunOutcome::Finished, StartedAt.addDays(1)));
        QVERIFY(QFile::exists(report.path()));
        // The 50 reports left and the new one make 51, so just one goes: index 2, the oldest still
        // there. Index 3 must survive.
        QVERIFY(!QFile::exists(dir.filePath(reports.at(2))));
        QVERIFY(QFile::exists(dir.filePath(reports.at(3))));
        // The pattern also matches merge-notes.csv and the name with the short date, hence the 2
        // beside the 50 reports.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("merge-*.csv")}, QDir::Files).size(), 50 + 2);
    }

    void folderThatCannotTakeTheReport_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file in its place") << "file";
        QTest::newRow("read-only mount") << "mount";
        // Links and other users' folders matter for a run as root: it would write, and prune
        // old reports, wherever they lead.
        QTest::newRow("a link to a folder") << "link";
        QTest::newRow("a dangling link") << "dangling";
        QTest::newRow("another user's folder") << "owner";
    }

    void folderThatCannotTakeTheReport()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("reports"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QStringList oldReports;
        // Five more than are kept, all older than the run, so a pruning that reached them would
        // show as missing files.
        for (int n = 0; n < KeptReports + 5; ++n)
            oldReports << reportFileName(StartedAt.addSecs(-60 * (n + 1)));
        for (const QString &name : oldReports)
            QVERIFY(enginetest::writeFile(elsewhere + QLatin1Char('/') + name, "x"));
        // The loop lists the newest first, while the check at the end reads the folder in name
        // order.
        oldReports.sort();

        // Declared after dir, so it is destroyed first, while the temporary folder still exists.
        MountGuard mounts;
        if (kind == QLatin1String("mount")) {
            if (!mounts.bindReadOnly(elsewhere, folder))
                QSKIP(qPrintable(QStringLiteral("cannot mount: ") + mounts.error));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(enginetest::writeFile(folder, "not a folder"));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (kind == QLatin1String("dangling")) {
            // The link's target is never made here, so the last check can tell whether the report
            // created it through the link.
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("absent")), folder));
        } else {
            if (::geteuid() != 0)
                QSKIP("needs root to give the folder to another user");
            // The filled folder itself is moved into place, so for this kind the old reports lie
            // in the report folder and not in elsewhere.
            QVERIFY(QFile::rename(elsewhere, folder));
            QVERIFY(::chown(QFile::encodeName(folder).constData(), testsupport::NobodyId, testsupport::NobodyId) == 0);
        }
        RunReport report(folder, {}, enginetest::makeJob(QStringLiteral("/t"), {}), StartedAt);
        QVERIFY(!report.begin());
        // After a failed begin a caller may go on as usual: addFolder does no harm, finish returns
        // false and path() stays empty.
        report.addFolder(FolderPlan{});
        QVERIFY(!report.finish(RunOutcome::Finished, StartedAt));
        QVERIFY(report.path().isEmpty());
        QCOMPARE(reportFailureText(folder), QStringLiteral("The run report could not be written: ") + folder);

        // Nothing was written, made or pruned where the folder's name leads.
        const QString reached = kind == QLatin1String("owner") ? folder : elsewhere;
        // Hidden and System widen the listing to dot files and broken links, so a leftover scratch
        // file would show as well.
        QCOMPARE(QDir(reached).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 oldReports);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("absent"))));
    }

    // The folder went away during the run: finish fails and leaves no report behind.
    void folderLostDuringTheRun()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("reports"));
        RunReport report(folder, {}, enginetest::makeJob(QStringLiteral("/t"), {}), StartedAt);
        QVERIFY(report.begin());
        QVERIFY(QDir(folder).removeRecursively());
        // A plain file now holds the folder's name, so finish cannot simply make the folder again.
        QVERIFY(enginetest::writeFile(folder, "not a folder"));
        QVERIFY(!report.finish(RunOutcome::Finished, StartedAt));
        QVERIFY(report.path().isEmpty());
    }
};

// Supplies a main with a QCoreApplication, so the tests need no display. The .moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRunReport)
#include "test_runreport.moc"
