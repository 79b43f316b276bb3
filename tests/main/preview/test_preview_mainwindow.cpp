// File > Preview... and the button beside the merge button in the real main window: the dialog
// plans the job the merge button would hand over (job-file lines with the recognitions, the
// trimmed target), warns as the merge button does, and writes nothing.
#include "support/mainwindowfixture.h"

#include "common/translation.h"
#include "main/preview/previewdialog.h"
#include "main/preview/previewmodel.h"
#include "support/files.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <functional>

using namespace quillmere;
using testsupport::snapshot;
using testsupport::writeFile;

namespace {

struct PreviewSeen {
    bool opened = false;
    bool planned = false; // the planning ended in time
    QStringList sources;
    QStringList targets;
    QString summary;
};

// Opens the preview through `open` and reads what the modal dialog shows once its planning has
// ended; closes it. A dialog that never opens leaves `opened` false.
PreviewSeen previewOf(QWidget &window, const std::function<void()> &open)
{
    PreviewSeen seen;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, &window, [&] {
        auto *dialog = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        probe.stop();
        seen.opened = true;
        auto *exportButton = dialog->findChild<QPushButton *>("exportCsvButton");
        seen.planned = QTest::qWaitFor([&] { return exportButton->isEnabled(); });
        const QAbstractItemModel *rows = dialog->findChild<QTableView *>("previewTable")->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            seen.sources << rows->index(row, PreviewModel::SourceColumn).data().toString();
            seen.targets << rows->index(row, PreviewModel::TargetColumn).data().toString();
        }
        seen.summary = dialog->findChild<QLabel *>("summaryLabel")->text();
        dialog->reject();
    });
    probe.start();
    open();
    probe.stop();
    return seen;
}

} // namespace

class TestPreviewMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void command_inFileMenuAndBesideMerge();
    void preview_plansTheWindowsJob_data();
    void preview_plansTheWindowsJob();
    void preview_warnsLikeTheMerge_data();
    void preview_warnsLikeTheMerge();
};

void TestPreviewMainWindow::command_inFileMenuAndBesideMerge()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    const MainWindowMenus menus = menusOf(mainWindow);
    QVERIFY(menus.fileMenu->actions().contains(menus.previewAction));
    QCOMPARE(menus.previewAction->shortcut(), QKeySequence(Qt::Key_F8)); // Ctrl+P is Print
    QVERIFY(mainWindow.actions().contains(menus.previewAction)); // works while the menu is closed
    // No other command of the window has the shortcut.
    for (QAction *action : mainWindow.findChildren<QAction *>()) {
        if (action != menus.previewAction)
            QVERIFY2(action->shortcut() != menus.previewAction->shortcut(), qPrintable(action->objectName()));
    }
    const MainWindowWidgets widgets = widgetsOf(mainWindow);
    QCOMPARE(widgets.previewButton->parentWidget(), widgets.mergeButton->parentWidget());
    QCOMPARE(widgets.previewButton->text().remove(QLatin1Char('&')), translateText("Preview..."));
    fx.settle();
}

void TestPreviewMainWindow::preview_plansTheWindowsJob_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<bool>("preserveStructure");
    QTest::newRow("menu item, into the root") << false << false;
    QTest::newRow("button, into the root") << true << false;
    QTest::newRow("menu item, folder structure") << false << true;
}

void TestPreviewMainWindow::preview_plansTheWindowsJob()
{
    QFETCH(bool, byButton);
    QFETCH(bool, preserveStructure);
    MainWindowFixture fx;
    fx.placeWorker();
    const QString trees = fx.root.path() + "/trees";
    QVERIFY(writeFile(trees + "/one/a.txt", "a"));
    QVERIFY(writeFile(trees + "/one/sub/c.txt", "cc"));
    QVERIFY(writeFile(trees + "/target/a.txt", "there"));
    MainWindowContext context;
    context.recognitions.environmentVariables = [trees](const QStringList &lines) {
        QStringList out = lines;
        out.replaceInStrings("%TREES%", trees);
        return out;
    };
    MainWindow &mainWindow = fx.create(std::move(context));
    fx.settle();
    const MainWindowWidgets widgets = widgetsOf(mainWindow);
    widgets.targetFolderEdit->setText(" %TREES%/target\t");
    fx.addEntries(mainWindow, {"%TREES%/one"});
    menusOf(mainWindow).recognizeEnvironmentVariablesAction->trigger();
    widgets.moveRadio->click();
    if (preserveStructure)
        widgets.preserveStructureRadio->click();
    const QByteArray jobBefore = fx.readFile("merge.txt");
    const QString actionBefore = fx.setting("Action");
    const auto treesBefore = snapshot(trees);

    const PreviewSeen seen = previewOf(mainWindow, [&] {
        if (byButton)
            widgets.previewButton->click();
        else
            menusOf(mainWindow).previewAction->trigger();
    });

    QVERIFY(seen.opened);
    QVERIFY(seen.planned);
    QVERIFY(fx.dialogs.messages.isEmpty());
    // The job as the worker would read it: the variable recognized, the target trimmed.
    QCOMPARE(widgets.targetFolderEdit->text(), QString("%TREES%/target"));
    QCOMPARE(QSet<QString>(seen.sources.cbegin(), seen.sources.cend()),
             QSet<QString>({trees + "/one", trees + "/one/a.txt", trees + "/one/sub/c.txt"}));
    QCOMPARE(seen.sources.first(), trees + "/one");
    QVERIFY2(!seen.summary.contains(translateText("The target folder does not exist yet and will be created.")),
             qPrintable(seen.summary));
    // A preview starts no worker and writes nothing: not the job file, not the pending mark, no file
    // of the trees. (The trimmed target is stored, as the merge button's trim stores it.)
    QVERIFY(fx.shell.starts.isEmpty());
    QCOMPARE(fx.readFile("merge.txt"), jobBefore);
    QCOMPARE(fx.setting("Action"), actionBefore);
    QCOMPARE(snapshot(trees), treesBefore);
    QVERIFY(seen.targets.contains(preserveStructure ? "sub/c.txt" : "c.txt"));
}

void TestPreviewMainWindow::preview_warnsLikeTheMerge_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("warning");
    QTest::newRow("blank target") << " \t" << QStringList{"/a"} << "Target folder is not defined!";
    QTest::newRow("empty list") << "/t" << QStringList() << "Please add folders!";
}

void TestPreviewMainWindow::preview_warnsLikeTheMerge()
{
    QFETCH(QString, target);
    QFETCH(QStringList, entries);
    QFETCH(QString, warning);
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    fx.settle();
    widgetsOf(mainWindow).targetFolderEdit->setText(target);
    if (!entries.isEmpty())
        fx.addEntries(mainWindow, entries);
    fx.dialogs.messages.clear();
    const PreviewSeen seen = previewOf(mainWindow, [&] { menusOf(mainWindow).previewAction->trigger(); });
    QVERIFY(!seen.opened);
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].kind, MessageKind::Warning);
    QCOMPARE(fx.dialogs.messages[0].message, translateText(warning.toUtf8().constData()));
}

QTEST_MAIN(TestPreviewMainWindow)
#include "test_preview_mainwindow.moc"
