// The preview dialog over the real planner on real folders: rows arrive, the summary and the
// export follow, cancel stops the planning (and closing while planning does not hang), and
// nothing reaches the target.
#include "support/keyboardwalk.h"
#include "common/translation.h"
#include "main/preview/previewcsv.h"
#include "main/preview/previewdialog.h"
#include "engine/previewrows.h"
#include "support/fakes.h"
#include "support/files.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using engine::sizeText;
using testsupport::readFile;
using testsupport::snapshot;
using testsupport::writeFile;

namespace {

MergeJob makeJob(const QString &target, const QStringList &sources)
{
    return jobFromLines(QStringList{QStringLiteral("OutputFolder:") + target} + sources);
}

template <typename T>
T *part(const QDialog &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the preview has no %s", name);
    return found;
}

QStringList column(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

bool planningEnded(const QDialog &dialog)
{
    return part<QPushButton>(dialog, "exportCsvButton")->isEnabled();
}

struct Trees {
    QTemporaryDir root;
    QString source1 = root.filePath("one");
    QString source2 = root.filePath("two");
    QString target = root.filePath("target");

    Trees()
    {
        writeFile(source1 + "/a.txt", "a1");
        writeFile(source1 + "/b.txt", "bb");
        writeFile(source1 + "/sub/c.txt", "ccc");
        writeFile(source2 + "/a.txt", "a2");
        writeFile(target + "/a.txt", "already there");
    }
};

} // namespace

class TestPreviewDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realPlan_rowsArriveAndNothingIsWritten_data();
    void realPlan_rowsArriveAndNothingIsWritten();
    void cancel_stopsPlanning();
    void identicalFiles_countedAndShownOnRequest();
    void export_writesShownRowsOrWarns();
};

void TestPreviewDialog::realPlan_rowsArriveAndNothingIsWritten_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("existing target") << true;
    QTest::newRow("target made by the run") << false;
}

void TestPreviewDialog::realPlan_rowsArriveAndNothingIsWritten()
{
    QFETCH(bool, targetExists);
    Trees trees;
    const QString target = targetExists ? trees.target : trees.root.filePath("new/target");
    const auto rootBefore = snapshot(trees.root.path());
    FakeDialogs dialogs;
    PreviewDialog dialog(readOptionWords({"createnumberedcopy"}), makeJob(target, {trees.source1, trees.source2}),
                         dialogs);
    dialog.show();
    QTRY_VERIFY(planningEnded(dialog));
    QVERIFY(!part<QPushButton>(dialog, "cancelPlanningButton")->isEnabled());
    QCOMPARE(part<QLabel>(dialog, "statusLabel")->text(), QString());

    const QAbstractItemModel &rows = *part<QTableView>(dialog, "previewTable")->model();
    QStringList sources = column(rows, PreviewModel::SourceColumn);
    QCOMPARE(sources.takeFirst(), trees.source1);
    const qsizetype second = sources.indexOf(trees.source2);
    QVERIFY(second >= 0);
    QCOMPARE(QSet<QString>(sources.cbegin(), sources.cbegin() + second),
             QSet<QString>({trees.source1 + "/a.txt", trees.source1 + "/b.txt", trees.source1 + "/sub/c.txt"}));
    QCOMPARE(sources.mid(second + 1), QStringList({trees.source2 + "/a.txt"}));
    QVERIFY(column(rows, PreviewModel::TargetColumn).contains("c.txt"));

    // At the first size the columns fit the table: sizes, dates and actions whole, no sideways scrolling.
    auto *table = part<QTableView>(dialog, "previewTable");
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    for (int c = 0; c < PreviewModel::ColumnCount; ++c) {
        for (int row = 0; c != PreviewModel::SourceColumn && row < rows.rowCount(); ++row) {
            const QString text = rows.index(row, c).data().toString();
            QVERIFY2(table->fontMetrics().horizontalAdvance(text) < table->columnWidth(c), qPrintable(text));
        }
    }

    const QString summary = part<QLabel>(dialog, "summaryLabel")->text();
    QVERIFY2(summary.startsWith(translateText("%1 file(s), %2").arg("4", sizeText(9))), qPrintable(summary));
    QCOMPARE(summary.contains(translateText("The target folder does not exist yet and will be created.")),
             !targetExists);
    // Planning writes nothing: not the target, not the folder it would be made in, not the sources.
    QCOMPARE(snapshot(trees.root.path()), rootBefore);

    // The keyboard reaches every control and comes back; each has a name to announce.
    const testsupport::TabWalk walk = testsupport::walkTabChain(&dialog);
    QVERIFY2(walk.cameBack && walk.unreached.isEmpty(), qPrintable(walk.unreached.join(", ")));
    const QStringList unnamed = testsupport::unnamedControls(&dialog);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

void TestPreviewDialog::cancel_stopsPlanning()
{
    Trees trees;
    const QStringList manySources(200, trees.source1);
    FakeDialogs dialogs;
    // The planner may run only one folder ahead of the dialog, which takes nothing before the
    // cancel: the plan cannot get far, however the threads are scheduled.
    const PreviewPlanner::Pace oneFolderAhead{40, 1};
    {
        PreviewDialog dialog(readOptionWords({}), makeJob(trees.target, manySources), dialogs, nullptr,
                             oneFolderAhead);
        dialog.show();
        part<QPushButton>(dialog, "cancelPlanningButton")->click();
        QTRY_VERIFY(planningEnded(dialog));
        QCOMPARE(part<QLabel>(dialog, "statusLabel")->text(),
                 translateText("Planning cancelled: the list is incomplete."));
        const QAbstractItemModel &rows = *part<QTableView>(dialog, "previewTable")->model();
        QVERIFY2(column(rows, PreviewModel::SourceColumn).count(trees.source1) <= 2, "planned past the cancel");
    }
    // Closed while its planner waits for it: the dialog goes without hanging.
    {
        PreviewDialog dialog(readOptionWords({}), makeJob(trees.target, manySources), dialogs, nullptr,
                             oneFolderAhead);
        QTest::qWait(20);
    }
    QCOMPARE(readFile(trees.target + "/a.txt"), QByteArray("already there"));
    QCOMPARE(snapshot(trees.target).size(), 1);
}

// b.txt is in the target already: the summary counts it, and the clash filter hides it until
// "Also identical files" is ticked, which means nothing while everything shows.
void TestPreviewDialog::identicalFiles_countedAndShownOnRequest()
{
    Trees trees;
    writeFile(trees.target + "/b.txt", "bb");
    FakeDialogs dialogs;
    PreviewDialog dialog(readOptionWords({"createnumberedcopy", "skipidentical"}), makeJob(trees.target, {trees.source1}),
                         dialogs);
    QTRY_VERIFY(planningEnded(dialog));
    const QString summary = part<QLabel>(dialog, "summaryLabel")->text();
    QVERIFY2(summary.contains(translateText("%1 identical file (%2) will be skipped").arg("1", sizeText(2))),
             qPrintable(summary));
    const QAbstractItemModel &rows = *part<QTableView>(dialog, "previewTable")->model();
    const auto identicalShown = [&rows] {
        return column(rows, PreviewModel::ActionColumn).contains(translateText("Identical: skipped"));
    };
    QVERIFY(identicalShown());
    auto *also = part<QCheckBox>(dialog, "alsoIdenticalFiles");
    QVERIFY(!also->isEnabled());
    part<QCheckBox>(dialog, "onlyClashesAndFailures")->setChecked(true);
    QVERIFY(also->isEnabled());
    QVERIFY(!identicalShown());
    QVERIFY(column(rows, PreviewModel::SourceColumn).contains(trees.source1 + "/a.txt")); // the clash stays
    also->setChecked(true);
    QVERIFY(identicalShown());
}

void TestPreviewDialog::export_writesShownRowsOrWarns()
{
    Trees trees;
    FakeDialogs dialogs;
    PreviewDialog dialog(readOptionWords({"createnumberedcopy"}), makeJob(trees.target, {trees.source2}), dialogs);
    QTRY_VERIFY(planningEnded(dialog));
    const QString csv = trees.root.filePath("rows.csv");
    dialogs.fileAnswers << csv;
    part<QPushButton>(dialog, "exportCsvButton")->click();
    QCOMPARE(dialogs.saveRequests.size(), 1);
    QCOMPARE(dialogs.saveRequests.first().defaultSuffix, QString("csv"));
    QCOMPARE(dialogs.saveRequests.first().filter, csvFileFilter());
    const QAbstractItemModel &rows = *part<QTableView>(dialog, "previewTable")->model();
    QByteArray expected = "\xEF\xBB\xBF" + csvRecords(rows).join("\r\n").toUtf8() + "\r\n";
    QCOMPARE(readFile(csv), expected);
    QCOMPARE(csvRecords(rows).size(), 3); // the captions, the folder, its file

    // The filter decides what is exported.
    part<QCheckBox>(dialog, "onlyClashesAndFailures")->setChecked(true);
    for (int row = 0; row < rows.rowCount(); ++row)
        QVERIFY(rows.index(row, 0).data(PreviewModel::ClashOrFailureRole).toBool());
    dialogs.fileAnswers << csv;
    part<QPushButton>(dialog, "exportCsvButton")->click();
    QCOMPARE(readFile(csv), "\xEF\xBB\xBF" + csvRecords(rows).join("\r\n").toUtf8() + "\r\n");

    // A file that cannot be written: a warning, and nothing is left behind.
    const QString unwritable = trees.root.filePath("no such folder/rows.csv");
    dialogs.fileAnswers << unwritable;
    part<QPushButton>(dialog, "exportCsvButton")->click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().kind, MessageKind::Warning);
    QVERIFY(dialogs.messages.first().message.contains(unwritable));
    QVERIFY(!QFile::exists(unwritable));
    // Cancelling the file dialog writes nothing.
    part<QPushButton>(dialog, "exportCsvButton")->click();
    QCOMPARE(dialogs.saveRequests.size(), 4);
    QCOMPARE(dialogs.messages.size(), 1);
}

QTEST_MAIN(TestPreviewDialog)
#include "test_previewdialog.moc"
