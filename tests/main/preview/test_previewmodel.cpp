// The preview's rows from hand-made plans: the words for every action, the source folders' rows,
// the filter to clashes and failures, sorting inside each folder, the summary line and the CSV
// file's bytes.
#include "common/sizetext.h"
#include "common/translation.h"
#include "main/preview/previewcsv.h"
#include "main/preview/previewmodel.h"
#include "engine/previewrows.h"
#include "platform/filecopy.h"
#include "engine/logtext.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace quillmere;
using engine::FileAction;
using engine::FolderPlan;
using engine::PlannedFile;
using engine::dateText;
using engine::sizeText;
using engine::summaryText;

namespace {

// Milliseconds since the epoch, the unit existingModified takes. PlannedFile::modifiedNs counts
// nanoseconds, so a source date made from this constant has to be multiplied by 1,000,000 first,
// as csv_fieldsAndBytes() does.
constexpr qint64 Jan2020 = 1577934245000; // 2020-01-02T03:04:05Z

// Sets only what the caller names. The other fields keep their defaults, so a file made here has
// no source date (its Modified field in the CSV is empty) and, unless it goes through
// withExisting(), no size or date of a file in the target.
PlannedFile file(const char *source, const char *target, FileAction action, qint64 size, int error = 0)
{
    PlannedFile planned;
    planned.sourcePath = source; // relative to its plan's folder
    planned.targetPath = target;
    planned.action = action;
    planned.size = size;
    planned.error = error;
    return planned;
}

// Takes the plan by value and hands back the changed copy, so it can wrap a file() call inside a
// braced list. The size and the date, in milliseconds, belong to the file already in the target,
// not to the source.
PlannedFile withExisting(PlannedFile planned, qint64 size, qint64 modified)
{
    planned.existingSize = size;
    planned.existingModified = modified;
    return planned;
}

// The fourth argument is the error here, while in file() it is the size. A folder entry has size 0
// and so adds nothing to the byte sums.
PlannedFile folderEntry(const char *source, const char *target, FileAction action, int error = 0)
{
    PlannedFile planned = file(source, target, action, 0, error);
    planned.isFolder = true;
    return planned;
}

// Three source folders: one with every action (a move whose folder would go to the trash), one
// refused, one without a clash.
std::vector<FolderPlan> everyAction()
{
    // The sums that the tests below expect come from this folder. Without the two folder entries
    // it has 7 files with 10 + 20 + 30 + 40 + 0 + 5 + 6 = 111 bytes; 3 of them are clashes
    // (numbered, kept, overwritten), and 4 entries fail, the folder "deep" among them. A change to
    // one entry changes the expected texts, row numbers and totals in several tests.
    FolderPlan all;
    all.sourceFolder = QStringLiteral("/src/all");
    all.sourcePath = "/src/all";
    all.files = {
        folderEntry("made", "made", FileAction::Copy),
        file("made/new.txt", "made/new.txt", FileAction::Copy, 10),
        file("x.txt", "x (2).txt", FileAction::CopyNumbered, 20),
        withExisting(file("kept.txt", "kept.txt", FileAction::KeepOriginal, 30), 31, Jan2020),
        withExisting(file("over.txt", "over.txt", FileAction::Overwrite, 40), 41, Jan2020),
        file("fifo", "fifo", FileAction::Fail, 0, platform::NotARegularFile),
        file("link/f", "link/f", FileAction::Fail, 5, engine::LinkOfAnotherUser),
        file("locked.txt", "locked.txt", FileAction::Fail, 6, EACCES),
        folderEntry("deep", "deep", FileAction::Fail, ENAMETOOLONG),
    };
    // Set by hand, not summed by the helper: only what would be written counts, 10 + 20 + 40. The
    // kept original (30) and the failures (5 and 6) need no space, which is why this differs from
    // the 111 bytes of the folder's row.
    all.bytesNeeded = 70;
    all.wouldTrash = true;
    FolderPlan refused;
    refused.sourceFolder = QStringLiteral("/src/missing");
    refused.sourcePath = "/src/missing";
    // A refused folder has an error text and no files. It still gets one row, with the error as
    // its action, and counts as one failure.
    refused.errorText = QStringLiteral("Path not found");
    FolderPlan plain;
    plain.sourceFolder = QStringLiteral("/src/plain");
    plain.sourcePath = "/src/plain";
    plain.files = {file("p.txt", "p.txt", FileAction::Copy, 7)};
    plain.bytesNeeded = 7;
    // Moved in one at a time, because a braced list could only copy its elements. The order is the
    // job's order, and the tests rely on it: batches_growTheTotals() takes the first element as
    // the folder with every action.
    std::vector<FolderPlan> folders;
    folders.push_back(std::move(all));
    folders.push_back(std::move(refused));
    folders.push_back(std::move(plain));
    return folders;
}

// A cell without a value comes back as an empty string, so a test can compare it with QString().
// With ExportRole the same cell gives the text meant for the CSV file.
QString cell(const QAbstractItemModel &model, int row, int column, int role = Qt::DisplayRole)
{
    return model.index(row, column).data(role).toString();
}

// The texts are copied out at the moment of the call, so a list read before a sort or a filter can
// serve as the expected order after it.
QStringList column(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << cell(model, row, column);
    return texts;
}

// The reason must already be in the language of the interface; only the frame around it is
// translated here.
QString fail(const QString &reason)
{
    return translateText("Fail: %1").arg(reason);
}

} // namespace

// Each test fills models of its own from hand-made plans, so none depends on the order in which
// they run. Expected texts go through translateText() and sizeText(), as the shown ones do, and
// therefore don't tie the tests to one language.
class TestPreviewModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_everyAction();
    void filter_onlyClashesAndFailures();
    void identical_summaryRowsAndFilter();
    void sorting_keepsFoldersAndTheirRows();
    void sorting_longListsOnTheirOwnThread();
    // Qt Test pairs this with summary() by its name and runs summary() once for each row added
    // here; renaming one without the other breaks the pair.
    void summary_data();
    void summary();
    void batches_growTheTotals();
    void csv_fieldsAndBytes();
};

void TestPreviewModel::rows_everyAction()
{
    PreviewModel model;
    model.appendFolders(everyAction());
    // The tree folder that is made without a problem is no row of its own; the failing one is.
    const QStringList sources{"/src/all",          "/src/all/made/new.txt", "/src/all/x.txt", "/src/all/kept.txt",
                              "/src/all/over.txt", "/src/all/fifo",         "/src/all/link/f", "/src/all/locked.txt",
                              "/src/all/deep",     "/src/missing",          "/src/plain",      "/src/plain/p.txt"};
    QCOMPARE(column(model, PreviewModel::SourceColumn), sources);
    // Same order as the sources above. The folder's row counts all 7 of its files, kept and
    // failing ones too, but not the folder entries "made" and "deep".
    const QStringList actions{
        translateText("%1 file(s), %2, then the folder goes to the trash").arg("7", sizeText(111)),
        translateText("Copy"),
        translateText("Copy as %1").arg("x (2).txt"),
        translateText("Keep original"),
        translateText("Overwrite"),
        fail(translateText("Not a regular file")),
        fail(translateText("The target folder holds a link of another user")),
        fail(engine::errorNumberText(EACCES)),
        fail(engine::errorNumberText(ENAMETOOLONG)),
        fail("Path not found"),
        translateText("%1 file(s), %2").arg("1", sizeText(7)),
        translateText("Copy"),
    };
    QCOMPARE(column(model, PreviewModel::ActionColumn), actions);
    QCOMPARE(cell(model, 1, PreviewModel::TargetColumn), QString("made/new.txt"));
    // Overwrites and kept originals show the target's file beside the source's.
    for (int row : {3, 4}) {
        // The sizes in the target (31 and 41) are one more than those of the sources (30 and 40),
        // so a mix-up of the two size columns would fail here.
        QCOMPARE(cell(model, row, PreviewModel::TargetSizeColumn), sizeText(row == 3 ? 31 : 41));
        QCOMPARE(cell(model, row, PreviewModel::TargetModifiedColumn), dateText(Jan2020));
        QCOMPARE(cell(model, row, PreviewModel::TargetModifiedColumn, PreviewModel::ExportRole),
                 QString("2020-01-02T03:04:05Z"));
    }
    // Exported sizes are plain byte counts, without the unit and rounding of the shown text, so
    // that other programs can calculate with them.
    QCOMPARE(cell(model, 4, PreviewModel::SizeColumn, PreviewModel::ExportRole), QString("40"));
    // Row 1 is a plain copy: no file stands in its way, so the target columns stay empty.
    QCOMPARE(cell(model, 1, PreviewModel::TargetSizeColumn), QString());
    QVERIFY(model.index(0, 0).data(PreviewModel::FolderRowRole).toBool());
    QVERIFY(!model.index(1, 0).data(PreviewModel::FolderRowRole).toBool());
}

void TestPreviewModel::filter_onlyClashesAndFailures()
{
    PreviewModel model;
    model.appendFolders(everyAction());
    const QStringList all = column(model, PreviewModel::SourceColumn);
    // A selected row that the filter keeps stays selected; one it hides is let go.
    const QPersistentModelIndex kept = model.index(all.indexOf("/src/all/x.txt"), 0);
    const QPersistentModelIndex hidden = model.index(all.indexOf("/src/plain/p.txt"), 0);
    model.setOnlyClashesAndFailures(true);
    // A folder's row stays with its clashes and failures; a folder without any goes.
    const QStringList shown{"/src/all",      "/src/all/x.txt",   "/src/all/kept.txt",   "/src/all/over.txt",
                            "/src/all/fifo", "/src/all/link/f", "/src/all/locked.txt", "/src/all/deep",
                            "/src/missing"};
    QCOMPARE(column(model, PreviewModel::SourceColumn), shown);
    // The row moves up from 2 to 1, because made/new.txt, a copy without a clash, was hidden above
    // it. The persistent index follows only if the model reports the removal properly.
    QCOMPARE(kept.row(), 1);
    QVERIFY(!hidden.isValid());
    // Rows that arrive later pass the same filter.
    std::vector<FolderPlan> later(1);
    later[0].sourceFolder = "/src/later";
    later[0].sourcePath = "/src/later";
    // One file on each side of the filter: "a" is a plain copy and must not show, "b" is a clash
    // and brings its folder's row with it.
    later[0].files = {file("a", "a", FileAction::Copy, 1),
                      file("b", "b (3)", FileAction::CopyNumbered, 1)};
    model.appendFolders(std::move(later));
    QCOMPARE(column(model, PreviewModel::SourceColumn).mid(shown.size()), QStringList({"/src/later", "/src/later/b"}));
    model.setOnlyClashesAndFailures(false);
    // Hidden rows are put back at their old places, and "a", which arrived while the filter was on
    // and was never shown, appears between its folder and "b". So the model must store rows that
    // it does not show.
    QCOMPARE(column(model, PreviewModel::SourceColumn),
             all + QStringList({"/src/later", "/src/later/a", "/src/later/b"}));
    QCOMPARE(kept.data().toString(), QString("/src/all/x.txt"));
}

// Identical files are neither clash nor failure: the summary counts them on a line of their own,
// and the clash filter shows them only when asked.
void TestPreviewModel::identical_summaryRowsAndFilter()
{
    FolderPlan photos;
    photos.sourceFolder = QStringLiteral("/src/photos");
    photos.sourcePath = "/src/photos";
    // More than a thousand files, so that the count in the summary is one that a language may
    // write with a group separator; the expected text formats it through languageLocale() for that
    // reason.
    for (int i = 0; i < 2340; ++i) {
        const QByteArray name = "img" + QByteArray::number(i) + ".jpg";
        const QByteArray source = name;
        photos.files.push_back(
            withExisting(file(source.constData(), name.constData(), FileAction::Identical, 1024), 1024, Jan2020));
    }
    photos.files.push_back(file("new.jpg", "new (2).jpg", FileAction::CopyNumbered, 5));
    std::vector<FolderPlan> folders;
    folders.push_back(std::move(photos));
    PreviewModel model;
    model.appendFolders(std::move(folders));

    QCOMPARE(cell(model, 1, PreviewModel::ActionColumn), translateText("Identical: skipped"));
    QCOMPARE(cell(model, 1, PreviewModel::TargetSizeColumn), sizeText(1024));
    // An existing target without an error adds no line of its own, which leaves the line of the
    // identical files at index 1. The cast comes before the shift because shifting a 32-bit int by
    // 40 is undefined.
    const engine::TargetPlan target{QStringLiteral("/target"), true, QString(), qint64(1) << 40};
    const QStringList lines = summaryText(model.totals(), target).split('\n');
    QCOMPARE(lines.value(1), translateText("%1 identical files (%2) will be skipped")
                                 .arg(languageLocale().toString(2340), sizeText(2340 * 1024)));
    // Only new.jpg is a clash. Had the identical files been counted as clashes, this would read
    // 2341.
    QVERIFY(lines.first().contains(translateText("Clashes: %1").arg(1)));

    // 2342 rows: the folder, 2340 identical files and the one clash.
    const int everyRow = model.rowCount();
    model.setOnlyClashesAndFailures(true);
    QCOMPARE(column(model, PreviewModel::SourceColumn), QStringList({"/src/photos", "/src/photos/new.jpg"}));
    // Each file here is either a clash or identical, so with both switches on nothing is left to
    // hide and the full count returns.
    model.setAlsoIdentical(true);
    QCOMPARE(model.rowCount(), everyRow);
    model.setOnlyClashesAndFailures(false);
    // With the clash filter off, this switch changes nothing: identical files show either way.
    model.setAlsoIdentical(false);
    QCOMPARE(model.rowCount(), everyRow);

    // One identical file is one file.
    engine::PreviewTotals one;
    // Totals filled by hand, because the singular is a separate text and not the plural one with a
    // 1 in it.
    one.identical = 1;
    one.identicalBytes = 7;
    QCOMPARE(summaryText(one, target).split('\n').value(1),
             translateText("%1 identical file (%2) will be skipped").arg("1", sizeText(7)));
}

void TestPreviewModel::sorting_keepsFoldersAndTheirRows()
{
    PreviewModel model;
    model.appendFolders(everyAction());
    const QStringList jobOrder = column(model, PreviewModel::SourceColumn);
    // Only files inside a folder change places. The folders keep the job's order even where their
    // sizes would say otherwise: /src/missing has no bytes and still stands before /src/plain with
    // 7. The files fifo and deep both have size 0 and keep their order from the plan.
    const QStringList bySizeDown{"/src/all",          "/src/all/over.txt",   "/src/all/kept.txt",
                                 "/src/all/x.txt",    "/src/all/made/new.txt", "/src/all/locked.txt",
                                 "/src/all/link/f",   "/src/all/fifo",       "/src/all/deep",
                                 "/src/missing",      "/src/plain",          "/src/plain/p.txt"};
    model.sort(PreviewModel::SizeColumn, Qt::DescendingOrder);
    QCOMPARE(column(model, PreviewModel::SourceColumn), bySizeDown);
    model.sort(PreviewModel::ActionColumn, Qt::AscendingOrder);
    // Actions sort by kind, not by their words: the four failures come after these rows, although
    // "Fail" would stand before "Keep original" in the English alphabet.
    QCOMPARE(column(model, PreviewModel::ActionColumn).mid(1, 4),
             QStringList({translateText("Copy"), translateText("Copy as %1").arg("x (2).txt"),
                          translateText("Keep original"), translateText("Overwrite")}));
    // The first folder still fills rows 0 to 8, its own row and 8 entries, so the next folder
    // begins at row 9.
    QCOMPARE(cell(model, 9, PreviewModel::SourceColumn), QString("/src/missing"));
    // Column -1 means no sorting and brings back the job's order, so the model has to remember
    // that order through the two sorts before.
    model.sort(-1);
    QCOMPARE(column(model, PreviewModel::SourceColumn), jobOrder);

    // Names sort as people count them, not by their bytes.
    FolderPlan numbered;
    numbered.sourceFolder = QStringLiteral("/n");
    numbered.sourcePath = "/n";
    // Given in reverse on purpose. By bytes the result would be file1, file10, file100, file2;
    // comparing the digits as numbers puts file2 before file10.
    for (const char *name : {"file100", "file10", "file2", "file1"}) {
        const QByteArray source = QByteArray(name);
        numbered.files.push_back(file(source.constData(), name, FileAction::Copy, 1));
    }
    std::vector<FolderPlan> folders;
    folders.push_back(std::move(numbered));
    PreviewModel names;
    names.appendFolders(std::move(folders));
    names.sort(PreviewModel::SourceColumn, Qt::AscendingOrder);
    QCOMPARE(column(names, PreviewModel::SourceColumn),
             QStringList({"/n", "/n/file1", "/n/file2", "/n/file10", "/n/file100"}));
}

// A list too long to sort at once keeps its order until its sort's thread is done, then shows the
// same order a quick sort gives; a selected row moves with its file, and folders arriving during
// the sort are sorted after it.
void TestPreviewModel::sorting_longListsOnTheirOwnThread()
{
    PreviewModel model;
    // With a limit of 0 rows even this short list counts as too long, so the thread is used
    // without building a huge plan. It must be set before sort(), which makes that choice.
    model.setForegroundSortRows(0);
    model.appendFolders(everyAction());
    const QStringList jobOrder = column(model, PreviewModel::SourceColumn);
    const QPersistentModelIndex selected = model.index(jobOrder.indexOf("/src/all/over.txt"), 0);

    model.sort(PreviewModel::SizeColumn, Qt::DescendingOrder);
    QVERIFY(model.isSorting());
    std::vector<FolderPlan> later(1);
    later[0].sourceFolder = "/src/later";
    later[0].sourcePath = "/src/later";
    // Job order and sorted order differ here (1 byte before 9), so the expected "large" before
    // "small" shows that the late folder was sorted too and not just added at the end.
    later[0].files = {file("small", "small", FileAction::Copy, 1), file("large", "large", FileAction::Copy, 9)};
    model.appendFolders(std::move(later));
    // This wait runs the event loop; nothing between sort() and here does.
    QTRY_VERIFY(!model.isSorting());

    const QStringList bySizeDown{"/src/all",          "/src/all/over.txt",     "/src/all/kept.txt",
                                 "/src/all/x.txt",    "/src/all/made/new.txt", "/src/all/locked.txt",
                                 "/src/all/link/f",   "/src/all/fifo",         "/src/all/deep",
                                 "/src/missing",      "/src/plain",            "/src/plain/p.txt",
                                 "/src/later",        "/src/later/large",      "/src/later/small"};
    QCOMPARE(column(model, PreviewModel::SourceColumn), bySizeDown);
    // over.txt was at row 4 in the job's order and is the largest file, so it now follows its
    // folder directly.
    QCOMPARE(selected.row(), 1);

    model.sort(-1);
    QVERIFY(!model.isSorting()); // the job's order needs no comparing
    // Only the first part is compared, because the rows of /src/later come after those of the
    // original job.
    QCOMPARE(column(model, PreviewModel::SourceColumn).mid(0, jobOrder.size()), jobOrder);
    QCOMPARE(selected.data().toString(), QString("/src/all/over.txt"));
}

void TestPreviewModel::summary_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<QString>("spaceText");
    QTest::addColumn<QString>("targetLine");

    // The sum of bytesNeeded over the folders of everyAction(): 70 + 0 + 7.
    const QString needed = sizeText(77);
    QTest::newRow("existing target, free space known")
        << true << QString() << qint64(5000) << translateText("Space needed: %1, free: %2").arg(needed, sizeText(5000))
        << QString();
    // A negative number stands for unknown free space; the summary then leaves out the "free" part
    // instead of showing a number.
    QTest::newRow("free space unknown") << true << QString() << qint64(-1)
                                        << translateText("Space needed: %1").arg(needed) << QString();
    QTest::newRow("target made by the run")
        << false << QString() << qint64(-1) << translateText("Space needed: %1").arg(needed)
        << translateText("The target folder does not exist yet and will be created.");
    // The target does not exist here either, but its error text takes the place of the line saying
    // that it will be created.
    QTest::newRow("target refused") << false << QString("Directory not found!") << qint64(-1)
                                    << translateText("Space needed: %1").arg(needed) << QString("Directory not found!");
}

void TestPreviewModel::summary()
{
    QFETCH(bool, exists);
    QFETCH(QString, errorText);
    QFETCH(qint64, freeBytes);
    QFETCH(QString, spaceText);
    QFETCH(QString, targetLine);
    PreviewModel model;
    model.appendFolders(everyAction());
    engine::TargetPlan target{QStringLiteral("/target"), exists, errorText, freeBytes};
    const QStringList lines = summaryText(model.totals(), target).split('\n');
    // The parts of the first line are joined by three spaces, so no translated part may contain
    // three spaces in a row, or this split would cut it.
    const QStringList parts = lines.first().split(QStringLiteral("   "));
    // 8 files with 111 + 7 bytes. The fifth failure is the refused folder, added to the 4 failing
    // entries of the first one.
    QCOMPARE(parts, QStringList({translateText("%1 file(s), %2").arg("8", sizeText(118)),
                                 translateText("Clashes: %1").arg(3), translateText("Failures: %1").arg(5), spaceText}));
    QCOMPARE(lines.value(1), targetLine);
    // value(1) gives an empty string for a missing line as well as for an empty one; the count
    // tells them apart, so a stray line break at the end would fail here.
    QCOMPARE(lines.size(), targetLine.isEmpty() ? 1 : 2);
}

void TestPreviewModel::batches_growTheTotals()
{
    PreviewModel model;
    int inserted = 0;
    // Adds up the ranges that the model announces. A view learns of new rows only from this
    // signal, so the sum has to match the rows that exist: 9 from the first batch and 3 from the
    // second.
    connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        inserted += last - first + 1;
    });
    std::vector<FolderPlan> folders = everyAction();
    std::vector<FolderPlan> first;
    first.push_back(std::move(folders[0]));
    model.appendFolders(std::move(first));
    QCOMPARE(model.totals().files, qint64(7));
    QCOMPARE(model.totals().bytesNeeded, qint64(70));
    // The first element has been moved from but still sits in the vector; left there, it would be
    // handed over as a fourth folder.
    folders.erase(folders.begin());
    model.appendFolders(std::move(folders));
    QCOMPARE(inserted, model.rowCount());
    QCOMPARE(model.folderCount(), 3);
    QCOMPARE(model.totals().clashes, qint64(3));
    QCOMPARE(model.totals().bytesNeeded, qint64(77));
}

void TestPreviewModel::csv_fieldsAndBytes()
{
    // The names cover what a CSV field has to cope with: a comma, double quotes, a line break, and
    // a byte that is not valid UTF-8. Only the first file has a date, so both a filled and an
    // empty Modified field are checked.
    std::vector<FolderPlan> folders(1);
    FolderPlan &folder = folders[0];
    folder.sourceFolder = QStringLiteral("/src/f");
    folder.sourcePath = "/src/f";
    PlannedFile dated = file("a,b.txt", "a,b.txt", FileAction::Copy, 1);
    dated.modifiedNs = Jan2020 * 1000000;
    folder.files = {
        dated,
        file("say \"hi\".txt", "say \"hi\".txt", FileAction::Copy, 2),
        file("line\nbreak.txt", "line\nbreak.txt", FileAction::Copy, 3),
        file("bad\xff.txt", "bad\xff (2).txt", FileAction::CopyNumbered, 4),
    };
    PreviewModel model;
    // The reference "folder" points into this vector and must not be used after the move.
    model.appendFolders(std::move(folders));
    QTemporaryDir dir;
    const QString path = dir.filePath("preview.csv");
    QVERIFY(writeCsvFile(path, model).ok());
    QFile written(path);
    // Opened without the Text flag, so that line ends are compared exactly as they are on disk.
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();

    // A name that is no valid UTF-8 is shown with the replacement character, as the log shows it.
    const QByteArray bad = "bad\xEF\xBF\xBD";
    const QByteArray copyAs = translateText("Copy as %1").arg(QString::fromUtf8(bad + " (2).txt")).toUtf8();
    const QByteArray copy = translateText("Copy").toUtf8();
    // The file begins with the UTF-8 byte order mark, by which spreadsheet programs recognize the
    // encoding.
    QByteArray expected = "\xEF\xBB\xBF";
    expected += translateText("Source").toUtf8() + ',' + translateText("Action").toUtf8() + ',' +
                translateText("Target Name").toUtf8() + ',' + translateText("Size").toUtf8() + ',' +
                translateText("Modified").toUtf8() + ',' + translateText("Size in Target").toUtf8() + ',' +
                translateText("Modified in Target").toUtf8() + "\r\n";
    // Every record has seven fields, empty ones included. The folder's action is quoted for the
    // comma in its text, and its size is the sum 1 + 2 + 3 + 4.
    expected += "/src/f,\"" + translateText("%1 file(s), %2").arg("4", sizeText(10)).toUtf8() + "\",,10,,,\r\n";
    expected += "\"/src/f/a,b.txt\"," + copy + ",\"a,b.txt\",1,2020-01-02T03:04:05Z,,\r\n";
    // A double quote inside a field is doubled, and the whole field is put in quotes.
    expected += "\"/src/f/say \"\"hi\"\".txt\"," + copy + ",\"say \"\"hi\"\".txt\",2,,,\r\n";
    // The line break inside the name stays a lone \n within the quotes, while records end with
    // \r\n.
    expected += "\"/src/f/line\nbreak.txt\"," + copy + ",\"line\nbreak.txt\",3,,,\r\n";
    // csvField() decides here whether the action needs quotes, since that depends on its
    // translation.
    expected += "/src/f/" + bad + ".txt," + csvField(QString::fromUtf8(copyAs)).toUtf8() + "," + bad + " (2).txt,4,,,\r\n";
    QCOMPARE(bytes, expected);
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)strict.decode(bytes);
    QVERIFY(!strict.hasError());
}

// The model needs no window system, but sorting_longListsOnTheirOwnThread() needs an event loop,
// so the guiless main with its core application is enough.
QTEST_GUILESS_MAIN(TestPreviewModel)
#include "test_previewmodel.moc"
