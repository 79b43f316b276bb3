// List files, operation files, the clipboard, drops and the command line on the real main
// window, with the file dialogs answered by the test and the shell recorded.
#include "support/mainwindowfixture.h"
#include "support/files.h"

#include "common/translation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace quillmere;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void selectAll(MainWindow &mainWindow)
{
    widgetsOf(mainWindow).folderListView->selectAll();
}

// A window over a list of /a, /b and target /t whose job file is not in the programs' own
// format, so that any rewrite shows.
MainWindow &listWindow(MainWindowFixture &fx, const QByteArray &job = "OutputFolder:/t\r\n/a\r\n/b\r\n")
{
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=/t\n");
    fx.writeFile("merge.txt", job);
    return fx.create(featureContext());
}

QByteArray jobOf(MainWindow &mainWindow)
{
    return testsupport::textFileBytes(QStringList{"OutputFolder:" + widgetsOf(mainWindow).targetFolderEdit->text()} +
                                    entriesOf(mainWindow));
}

// Sends a drag of the URLs onto the list and, when it was accepted, the drop. Returns whether
// the list accepted the drag.
bool dragAndDrop(MainWindow &mainWindow, const QList<QUrl> &urls, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    QWidget *viewport = widgetsOf(mainWindow).folderListView->viewport();
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    if (enter.dropAction() == Qt::MoveAction)
        return false; // never: a file manager would delete the originals
    QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
}

} // namespace

class TestMainWindowFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetLanguageState(); }

    void listFile_saveThenLoad_sameRows();
    void listFile_failuresAreShownAndChangeNothing();
    void clipboard_copyAllThenPaste();
    void drop_folderAndListFile_eachRewritesTheJobFile();
    void drop_unwritableJobFileWarnsOnce();
    void drop_onlyLocalFilesAndNeverAMove();
    void openFolderLocation_showsWhatExistsAndBeepsOtherwise();
    void operationFile_saveThenLoad_restoresTheJob();
    void operationFile_failures();
    void markedFileWithInvalidByte_readWhole_data();
    void markedFileWithInvalidByte_readWhole();
    void noWarning_silencesBothWarnings();
    void commandLine_loadsAndPressesTheMergeButton_data();
    void commandLine_loadsAndPressesTheMergeButton();
    void commandLine_unreadablePathShowsWhyAndMergesNothing();
    void mergeAction_servesTheButtonAndTheCommandLine();
};

void TestMainWindowFiles::listFile_saveThenLoad_sameRows()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    fx.addEntries(mainWindow, {"  leading blanks"});
    fx.addEntries(mainWindow, {QString::fromUtf8("/Grüße")});
    const QStringList rows = entriesOf(mainWindow);
    const QByteArray startJob = fx.readFile("merge.txt");

    const QString listFile = fx.root.path() + "/lists/folders.txt";
    QDir().mkpath(fx.root.path() + "/lists");
    fx.dialogs.fileAnswers << listFile;
    widgetsOf(mainWindow).saveButton->click(); // "Save"
    QCOMPARE(fx.dialogs.saveRequests.size(), 1);
    QCOMPARE(fx.dialogs.saveRequests[0].defaultSuffix, QString("txt"));
    QCOMPARE(fx.dialogs.saveRequests[0].filter, QString("Text File (*.txt);;Any File (*)"));
    QCOMPARE(readBytes(listFile), testsupport::textFileBytes(rows));
    QCOMPARE(fx.readFile("merge.txt"), startJob); // saving is no change of the list

    menusOf(mainWindow).clearAction->trigger();
    fx.dialogs.fileAnswers << listFile;
    widgetsOf(mainWindow).loadButton->click(); // "Load"
    QCOMPARE(fx.dialogs.openRequests.size(), 1);
    QCOMPARE(entriesOf(mainWindow), rows);
    QCOMPARE(fx.readFile("merge.txt"), jobOf(mainWindow));

    // Loading again into the full list adds nothing; the small buttons are the same commands.
    menusOf(mainWindow).smallButtonsAction->trigger();
    fx.dialogs.fileAnswers << listFile;
    widgetsOf(mainWindow).smallLoadButton->click();
    QCOMPARE(entriesOf(mainWindow), rows);
    fx.dialogs.fileAnswers << fx.root.path() + "/lists/second.txt";
    widgetsOf(mainWindow).smallSaveAsButton->click();
    QCOMPARE(readBytes(fx.root.path() + "/lists/second.txt"), testsupport::textFileBytes(rows));

    // Cancelled dialogs do nothing at all.
    fx.writeFile("merge.txt", startJob);
    menusOf(mainWindow).loadListAction->trigger();
    menusOf(mainWindow).saveListAsAction->trigger();
    QCOMPARE(fx.readFile("merge.txt"), startJob);
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestMainWindowFiles::listFile_failuresAreShownAndChangeNothing()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    const QByteArray startJob = fx.readFile("merge.txt");

    const QString missing = fx.root.path() + "/missing.txt";
    fx.dialogs.fileAnswers << missing;
    menusOf(mainWindow).loadListAction->trigger();
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].title, QString("Warning"));
    QVERIFY2(fx.dialogs.messages[0].message.contains(missing), qPrintable(fx.dialogs.messages[0].message));
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b"}));
    QCOMPARE(fx.readFile("merge.txt"), startJob);

    const QString unwritable = fx.root.path() + "/no/such/folder/list.txt";
    fx.dialogs.fileAnswers << unwritable;
    menusOf(mainWindow).saveListAsAction->trigger();
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QVERIFY2(fx.dialogs.messages[1].message.contains(unwritable), qPrintable(fx.dialogs.messages[1].message));
    QVERIFY(!QFile::exists(unwritable));
}

void TestMainWindowFiles::clipboard_copyAllThenPaste()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    QClipboard *clipboard = QGuiApplication::clipboard();

    menusOf(mainWindow).copyAllAction->trigger();
    QCOMPARE(clipboard->text(), QString("/a\r\n/b\r\n"));
    QCOMPARE(fx.readFile("merge.txt"), QByteArray("OutputFolder:/t\r\n/a\r\n/b\r\n"));

    clipboard->setText("/b\n/c\r\n/d\r/c");
    menusOf(mainWindow).pasteAction->trigger();
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b", "/c", "/d"}));
    QCOMPARE(fx.readFile("merge.txt"), jobOf(mainWindow));

    // Files and folders copied in a file manager arrive as a URL list.
    auto *copied = new QMimeData;
    copied->setUrls({QUrl::fromLocalFile("/e/file.txt"), QUrl::fromLocalFile("/f")});
    clipboard->setMimeData(copied);
    menusOf(mainWindow).pasteAction->trigger();
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b", "/c", "/d", "/e/file.txt", "/f"}));

    // An empty clipboard adds nothing but the job file is written all the same.
    menusOf(mainWindow).clearAction->trigger();
    clipboard->clear();
    fx.writeFile("merge.txt", "old");
    menusOf(mainWindow).pasteAction->trigger();
    QCOMPARE(fx.readFile("merge.txt"), testsupport::textFileBytes({"OutputFolder:/t"}));

    menusOf(mainWindow).copyAllAction->trigger();
    QCOMPARE(clipboard->text(), QString());
}

void TestMainWindowFiles::drop_folderAndListFile_eachRewritesTheJobFile()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    const QString folder = fx.root.path() + "/dropped folder";
    QVERIFY(QDir().mkpath(folder));
    const QString listFile = fx.root.path() + "/list.txt";
    QVERIFY(testsupport::writeFile(listFile, "/from list\r\n/a\r\n"));

    QVERIFY(dragAndDrop(mainWindow, {QUrl::fromLocalFile(folder), QUrl::fromLocalFile(fx.root.path() + "/gone.txt"),
                               QUrl::fromLocalFile(listFile)}));
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b", folder, "/from list"}));
    QCOMPARE(fx.readFile("merge.txt"), jobOf(mainWindow));
    QVERIFY(fx.dialogs.messages.isEmpty()); // the unreadable path is passed over silently

    // A drop of only a path that cannot be read changes nothing and writes nothing.
    fx.writeFile("merge.txt", "untouched");
    QVERIFY(dragAndDrop(mainWindow, {QUrl::fromLocalFile(fx.root.path() + "/gone.txt")}));
    QCOMPARE(fx.readFile("merge.txt"), QByteArray("untouched"));
}

void TestMainWindowFiles::drop_unwritableJobFileWarnsOnce()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    const QString one = fx.root.path() + "/one";
    const QString two = fx.root.path() + "/two";
    QVERIFY(QDir().mkpath(one));
    QVERIFY(QDir().mkpath(two));
    // A folder in the file's place cannot be replaced by a file, whoever runs the test.
    QVERIFY(QFile::remove(fx.path("merge.txt")));
    QVERIFY(QDir().mkdir(fx.path("merge.txt")));

    QVERIFY(dragAndDrop(mainWindow, {QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)}));
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b", one, two}));
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY(fx.dialogs.messages[0].message.startsWith("The job file could not be written:"));
}

void TestMainWindowFiles::drop_onlyLocalFilesAndNeverAMove()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    QVERIFY(!dragAndDrop(mainWindow, {QUrl("https://example.org/folder")}));
    // A source that offers only a move is refused: accepting it would delete the originals.
    QVERIFY(!dragAndDrop(mainWindow, {QUrl::fromLocalFile(fx.root.path())}, Qt::MoveAction));
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b"}));
    // With copy and move offered, the list takes a copy.
    QVERIFY(dragAndDrop(mainWindow, {QUrl::fromLocalFile(fx.root.path())}));
    QCOMPARE(entriesOf(mainWindow).last(), fx.root.path());
}

void TestMainWindowFiles::openFolderLocation_showsWhatExistsAndBeepsOtherwise()
{
    MainWindowFixture fx;
    const QString file = fx.root.path() + "/some file.txt";
    QVERIFY(testsupport::writeFile(file, "x"));
    MainWindow &mainWindow = listWindow(fx, "OutputFolder:/t\r\n" + fx.root.path().toUtf8() + "\r\n/no/such/entry\r\n" +
                                        file.toUtf8() + "\r\n");
    selectAll(mainWindow);
    menusOf(mainWindow).openFolderLocationAction->trigger();
    QCOMPARE(fx.shell.shownItems, (QStringList{fx.root.path(), file}));
    QCOMPARE(fx.shell.beeps, 1);

    // Only the selected rows.
    widgetsOf(mainWindow).folderListView->selectRow(1);
    menusOf(mainWindow).openFolderLocationAction->trigger();
    QCOMPARE(fx.shell.shownItems.size(), 2);
    QCOMPARE(fx.shell.beeps, 2);
}

void TestMainWindowFiles::operationFile_saveThenLoad_restoresTheJob()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    const MainWindowWidgets &w = widgetsOf(mainWindow);
    w.moveRadio->click();
    w.overwriteRadio->click();
    w.preserveStructureRadio->click();
    w.targetFolderEdit->setText("/merged target");
    const QByteArray startJob = fx.readFile("merge.txt");

    const QString jobFile = fx.root.path() + "/job.tjob";
    fx.dialogs.fileAnswers << jobFile;
    menusOf(mainWindow).saveOperationFileAsAction->trigger();
    QCOMPARE(fx.dialogs.saveRequests.size(), 1);
    QCOMPARE(fx.dialogs.saveRequests[0].defaultSuffix, QString("tjob"));
    QCOMPARE(fx.dialogs.saveRequests[0].filter, QString("Operation File (*.tjob);;Any File (*)"));
    QCOMPARE(readBytes(jobFile),
             testsupport::textFileBytes({"[SETTINGS]", "Move", "PreserveFolderStructure", "Overwrite", "[SOURCE]",
                                          "/a", "/b", "[TARGET]", "/merged target"}));
    QCOMPARE(fx.operationFileName(mainWindow, jobFile), jobFile);

    // Back to the initial choices, another list and target.
    w.copyRadio->click();
    w.intoRootRadio->click();
    w.numberedCopyRadio->click();
    menusOf(mainWindow).clearAction->trigger();
    fx.addEntries(mainWindow, {"/other"});
    w.targetFolderEdit->setText("/elsewhere");
    fx.writeFile("merge.txt", startJob); // as it was before the entry above was loaded

    fx.dialogs.fileAnswers << jobFile;
    menusOf(mainWindow).loadOperationFileAction->trigger();
    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(w.moveRadio->isChecked());
    QVERIFY(w.preserveStructureRadio->isChecked());
    QVERIFY(w.overwriteRadio->isChecked());
    QVERIFY(!w.overwriteRadio->isEnabled()); // the handler of the merge type ran
    QVERIFY(!w.existingFilesLabel->isEnabled());
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b"}));
    QCOMPARE(w.targetFolderEdit->text(), QString("/merged target"));
    QCOMPARE(fx.setting("OutputFolder"), QString("/merged target")); // the field's change handling ran
    QCOMPARE(fx.readFile("merge.txt"), startJob); // loading is no rewrite of the job file
    QCOMPARE(fx.operationFileName(mainWindow, jobFile), jobFile);
    QVERIFY(!readBytes(jobFile).contains("No Warning"));

    // A file that says less keeps the rest; "Save Operation File..." then writes the loaded file
    // without asking.
    const QString partial = fx.root.path() + "/partial.TJOB";
    QVERIFY(testsupport::writeFile(partial, "ignored before sections\n[SETTINGS]\n  copy  \nMergeIntoRoot\n\n[SOURCE]\n /x \n/x\n"));
    fx.dialogs.fileAnswers << partial;
    menusOf(mainWindow).loadOperationFileAction->trigger();
    QVERIFY(w.moveRadio->isChecked()); // "copy" is no keyword
    QVERIFY(w.intoRootRadio->isChecked());
    QVERIFY(w.overwriteRadio->isEnabled());
    QCOMPARE(entriesOf(mainWindow), QStringList{"/x"});
    QCOMPARE(w.targetFolderEdit->text(), QString("/merged target"));
    menusOf(mainWindow).saveOperationFileAction->trigger();
    QCOMPARE(fx.dialogs.saveRequests.size(), 1);
    QCOMPARE(readBytes(partial), testsupport::textFileBytes({"[SETTINGS]", "Move", "MergeIntoRoot", "Overwrite",
                                                           "[SOURCE]", "/x", "[TARGET]", "/merged target"}));
}

void TestMainWindowFiles::markedFileWithInvalidByte_readWhole_data()
{
    QTest::addColumn<QString>("kind"); // "list", "operation", "job" (restored at start)
    QTest::addColumn<QByteArray>("body"); // after the UTF-8 mark; "\xe9" is no UTF-8
    QTest::addColumn<QStringList>("entries");

    // The mark decides: the bad byte is U+FFFD in its own line, "ü" on another line stays "ü".
    QTest::newRow("list") << "list" << QByteArray("/caf\xe9\r\n/b\xc3\xbc\r\n") << QStringList{"/caf\uFFFD", "/b\u00fc"};
    QTest::newRow("operation") << "operation"
                               << QByteArray("[SETTINGS]\r\nMove\r\nPreserveFolderStructure\r\n[SOURCE]\r\n/caf\xe9\r\n"
                                             "[TARGET]\r\n/t\xc3\xa9\r\n")
                               << QStringList{"/caf\uFFFD"};
    QTest::newRow("job") << "job" << QByteArray("OutputFolder:/t\r\n/caf\xe9\r\n/b\xc3\xbc\r\n")
                         << QStringList{"/caf\uFFFD", "/b\u00fc"};
}

void TestMainWindowFiles::markedFileWithInvalidByte_readWhole()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, entries);
    const QByteArray bytes = "\xef\xbb\xbf" + body;
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx, kind == "job" ? bytes : QByteArray());
    fx.settle();
    if (kind == "list") {
        menusOf(mainWindow).clearAction->trigger();
        const QString list = fx.root.path() + "/list.txt";
        QVERIFY(testsupport::writeFile(list, bytes));
        fx.dialogs.fileAnswers << list;
        menusOf(mainWindow).loadListAction->trigger();
    } else if (kind == "operation") {
        fx.loadOperationFile(mainWindow, bytes);
        // The settings section is read, not lost to a mark turned into text; the target line is
        // UTF-8 whatever another line holds.
        QVERIFY(widgetsOf(mainWindow).moveRadio->isChecked());
        QVERIFY(widgetsOf(mainWindow).preserveStructureRadio->isChecked());
        QCOMPARE(widgetsOf(mainWindow).targetFolderEdit->text(), QString("/t\u00e9"));
    }
    QVERIFY(fx.dialogs.messages.isEmpty());
    QCOMPARE(entriesOf(mainWindow), entries);
}

void TestMainWindowFiles::operationFile_failures()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);

    // Without a current file, "Save Operation File..." asks for a name; cancelling keeps none.
    menusOf(mainWindow).saveOperationFileAction->trigger();
    QCOMPARE(fx.dialogs.saveRequests.size(), 1);
    QVERIFY(fx.operationFileName(mainWindow, QString()).isEmpty());

    const QString good = fx.root.path() + "/good.tjob";
    fx.dialogs.fileAnswers << good;
    menusOf(mainWindow).saveOperationFileAsAction->trigger();
    QCOMPARE(fx.operationFileName(mainWindow, good), good);

    const QString bad = fx.root.path() + "/no/such/folder/bad.tjob";
    fx.dialogs.fileAnswers << bad;
    menusOf(mainWindow).saveOperationFileAsAction->trigger();
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY(fx.dialogs.messages[0].message.contains(bad));
    QCOMPARE(fx.operationFileName(mainWindow, good), good); // kept

    const QString missing = fx.root.path() + "/missing.tjob";
    fx.dialogs.fileAnswers << missing;
    menusOf(mainWindow).loadOperationFileAction->trigger();
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QVERIFY(fx.dialogs.messages[1].message.contains(missing));
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b"}));
    QCOMPARE(fx.operationFileName(mainWindow, good), good);
}

void TestMainWindowFiles::noWarning_silencesBothWarnings()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    const QString silent = fx.root.path() + "/silent.tjob";
    QVERIFY(testsupport::writeFile(silent, "[SETTINGS]\nNo Warning\n[SOURCE]\n[TARGET]\n"));
    fx.dialogs.fileAnswers << silent;
    menusOf(mainWindow).loadOperationFileAction->trigger();
    QVERIFY(entriesOf(mainWindow).isEmpty());

    widgetsOf(mainWindow).targetFolderEdit->setText("   ");
    widgetsOf(mainWindow).mergeButton->click();
    widgetsOf(mainWindow).targetFolderEdit->setText("/t");
    widgetsOf(mainWindow).mergeButton->click();
    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(fx.shell.starts.isEmpty());

    // Loading a file without the line does not bring the warnings back, and saving keeps it.
    const QString plain = fx.root.path() + "/plain.tjob";
    QVERIFY(testsupport::writeFile(plain, "[SETTINGS]\nCopy\n[SOURCE]\n[TARGET]\n"));
    fx.dialogs.fileAnswers << plain;
    menusOf(mainWindow).loadOperationFileAction->trigger();
    menusOf(mainWindow).saveOperationFileAction->trigger();
    QVERIFY(readBytes(plain).contains("\r\nNo Warning\r\n"));
}

void TestMainWindowFiles::commandLine_loadsAndPressesTheMergeButton_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<QStringList>("expectedWords");
    QTest::addColumn<bool>("operationFile");

    QTest::newRow("operation file, upper-case extension, blanks in the path")
        << "job folder/with single blanks/Job.TJOB"
        << QByteArray("[SETTINGS]\nMove\nPreserveFolderStructure\n[SOURCE]\n/s1\n/s2\n[TARGET]\n/from job\n")
        << QStringList{"/s1", "/s2"} << QStringList{"move", "preservefolderstructure", "createnumberedcopy", "keepreplaced"}
        << true;
    QTest::newRow("list file") << "lists/Folders.txt" << QByteArray("/l1\r\n/l2\r\n/l1\r\n")
                               << QStringList{"/l1", "/l2"} << QStringList{"createnumberedcopy", "keepreplaced"}
                               << false;
}

void TestMainWindowFiles::commandLine_loadsAndPressesTheMergeButton()
{
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expectedRows);
    QFETCH(QStringList, expectedWords);
    QFETCH(bool, operationFile);

    MainWindowFixture fx;
    const QString path = fx.root.path() + "/" + relativePath;
    QVERIFY(testsupport::writeFile(path, content));
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=/t\n");
    fx.writeFile("merge.txt", "OutputFolder:/t\r\n/remembered\r\n");
    MainWindowContext context = featureContext();
    // As the shell passes an unquoted path: split at its blanks.
    const QStringList arguments = path.split(' ');
    context.commandLineHandler = [arguments](MainWindow &mainWindow) { mainWindow.runCommandLine(arguments); };
    MainWindow &mainWindow = fx.create(context);
    QCOMPARE(entriesOf(mainWindow), QStringList{"/remembered"});

    QTRY_COMPARE_WITH_TIMEOUT(fx.shell.starts.size(), 1, 20000); // the command line runs half a second after start
    QVERIFY(fx.dialogs.messages.isEmpty());
    QCOMPARE(fx.shell.starts[0].arguments, expectedWords);
    QCOMPARE(entriesOf(mainWindow), expectedRows);
    const QString target = operationFile ? QString("/from job") : QString("/t");
    QCOMPARE(fx.readFile("merge.txt"),
             testsupport::textFileBytes(QStringList{"OutputFolder:" + target} + expectedRows));
    QCOMPARE(fx.setting("Action"), QString("1"));
    QCOMPARE(fx.operationFileName(mainWindow, operationFile ? path : QString()), operationFile ? path : QString());
}

void TestMainWindowFiles::commandLine_unreadablePathShowsWhyAndMergesNothing()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    const QString missing = fx.root.path() + "/nothing here.tjob";
    mainWindow.runCommandLine(missing.split(' '));
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY2(fx.dialogs.messages[0].message.contains(missing), qPrintable(fx.dialogs.messages[0].message));
    QVERIFY(fx.shell.starts.isEmpty());
    QVERIFY(!fx.hasSetting("Action"));
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b"}));

    // A folder (what a file manager's "Open With" passes) goes into the list, which the job file
    // remembers, and nothing is merged; no arguments at all do nothing.
    mainWindow.runCommandLine({fx.root.path()});
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(entriesOf(mainWindow), QStringList{fx.root.path()});
    QVERIFY(fx.readFile("merge.txt").contains(fx.root.path().toUtf8()));
    mainWindow.runCommandLine({});
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY(fx.shell.starts.isEmpty());
}

// The merge is one action: the button is its button and the command line triggers it, so a merge
// that is switched off is off for both, and the button follows the action.
void TestMainWindowFiles::mergeAction_servesTheButtonAndTheCommandLine()
{
    MainWindowFixture fx;
    MainWindow &mainWindow = listWindow(fx);
    QAction *merge = menusOf(mainWindow).mergeAction;
    QPushButton *button = widgetsOf(mainWindow).mergeButton;
    merge->setEnabled(false);
    QVERIFY(!button->isEnabled());
    const QString list = fx.root.path() + "/list.txt";
    QVERIFY(testsupport::writeFile(list, "/c\r\n"));
    mainWindow.runCommandLine({list});
    QCOMPARE(entriesOf(mainWindow), QStringList{"/c"});
    QVERIFY(fx.shell.starts.isEmpty());

    merge->setEnabled(true);
    QVERIFY(button->isEnabled());
    mainWindow.runCommandLine({list});
    QCOMPARE(fx.shell.starts.size(), 1);
    button->click();
    QCOMPARE(fx.shell.starts.size(), 2);
    QCOMPARE(fx.shell.starts[1].arguments, fx.shell.starts[0].arguments);
}

QTEST_MAIN(TestMainWindowFiles)
#include "test_mainwindow_files.moc"
