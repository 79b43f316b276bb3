// List files, operation files, the clipboard, drops and the command line on the real main
// window, with the file dialogs answered by the test and the shell recorded.
#include "appformfixture.h"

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

// Makes the parent folders first, because QFile creates a file but not the folders above it. The
// command line test needs this: its operation file lies in job folder/with single blanks, two
// folders that do not exist yet. Truncate drops whatever an earlier file at the same path held.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that is missing or cannot be opened gives an empty array, just like an empty file.
// Compare the result with bytes that are not empty, or ask QFile::exists when absence itself is
// the point.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Selects through the view, because Explore1 works on the selected rows and not on the whole list.
void selectAll(TAppForm &form)
{
    form.widgets().ListView1->selectAll();
}

// A window over a list of /a, /b and target /t whose job file is not in the programs' own
// format, so that any rewrite shows.
TAppForm &listWindow(AppFormFixture &fx, const QByteArray &job = "OutputFolder:/t\r\n/a\r\n/b\r\n")
{
    // The worker, the settings and the job file have to be in place before create(), since the
    // window reads its rows and its target while it is being built.
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=/t\n");
    fx.writeFile("merge.txt", job);
    return fx.create(featureContext());
}

// Builds the expected job file from what the window shows now: the target line, then one line for
// each row, so /t with /a and /b gives OutputFolder:/t, /a, /b. It proves that file and screen
// agree, not that the rows are the right ones; the tests compare the rows separately.
QByteArray jobOf(TAppForm &form)
{
    return AppFormFixture::jobBytes(QStringList{"OutputFolder:" + form.widgets().Edit2->text()} +
                                    form.folderList().entries());
}

// Sends a drag of the URLs onto the list and, when it was accepted, the drop. Returns whether
// the list accepted the drag.
bool dragAndDrop(TAppForm &form, const QList<QUrl> &urls, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    // The events go to the viewport, because a Qt item view receives drags and drops there and not
    // on the view widget itself.
    QWidget *viewport = form.widgets().ListView1->viewport();
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(10, 10);
    // The event keeps a pointer to the mime data and no copy. Both events are delivered by
    // sendEvent before this function returns, so the object on the stack lives long enough.
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    if (enter.dropAction() == Qt::MoveAction)
        return false; // never: a file manager would delete the originals
    QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // A false result therefore has three sources: the drag was refused, a move was chosen for it,
    // or the drop itself was declined or taken as a move.
    return drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
}

} // namespace

// Each test builds its own fixture, so no file, queued answer or recorded call reaches the next
// one; the clipboard and the language belong to the whole process. Answers for the file dialogs
// are queued in fx.dialogs.fileAnswers before the command that asks for them. What the window did
// is then read from saveRequests, openRequests, messages, fx.shell and the files on disk.
class TestAppFormFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and before each data row.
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
    void noWarning_silencesBothWarnings();
    void commandLine_loadsAndPressesTheMergeButton_data();
    void commandLine_loadsAndPressesTheMergeButton();
    void commandLine_unreadablePathShowsWhyAndMergesNothing();
};

void TestAppFormFiles::listFile_saveThenLoad_sameRows()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    // Leading blanks and letters outside ASCII test the round trip: a loader that trimmed its
    // lines or decoded them wrongly would give back other rows.
    form.Ekle("  leading blanks");
    form.Ekle(QString::fromUtf8("/Grüße"));
    const QStringList rows = form.folderList().entries();
    const QByteArray startJob = fx.readFile("merge.txt");

    const QString listFile = fx.root.path() + "/lists/folders.txt";
    // The folder has to exist, since saving a list does not create one; the test of the failures
    // relies on that.
    QDir().mkpath(fx.root.path() + "/lists");
    fx.dialogs.fileAnswers << listFile;
    form.widgets().Button24->click(); // "Save"
    QCOMPARE(fx.dialogs.saveRequests.size(), 1);
    QCOMPARE(fx.dialogs.saveRequests[0].defaultSuffix, QString("txt"));
    QCOMPARE(fx.dialogs.saveRequests[0].filter, QString("Text File (*.txt);;Any File (*)"));
    QCOMPARE(readBytes(listFile), AppFormFixture::jobBytes(rows));
    QCOMPARE(fx.readFile("merge.txt"), startJob); // saving is no change of the list

    // Emptying the list first makes the load prove itself: the rows compared below can only come
    // from the file.
    form.menus().Clear1->trigger();
    fx.dialogs.fileAnswers << listFile;
    form.widgets().Button23->click(); // "Load"
    QCOMPARE(fx.dialogs.openRequests.size(), 1);
    QCOMPARE(form.folderList().entries(), rows);
    QCOMPARE(fx.readFile("merge.txt"), jobOf(form));

    // Loading again into the full list adds nothing; the small buttons are the same commands.
    form.menus().SmallButtons1->trigger();
    fx.dialogs.fileAnswers << listFile;
    form.widgets().Button27->click();
    QCOMPARE(form.folderList().entries(), rows);
    fx.dialogs.fileAnswers << fx.root.path() + "/lists/second.txt";
    form.widgets().Button28->click();
    QCOMPARE(readBytes(fx.root.path() + "/lists/second.txt"), AppFormFixture::jobBytes(rows));

    // Cancelled dialogs do nothing at all.
    fx.writeFile("merge.txt", startJob);
    // No answer is queued for these two commands, which the fake dialogs treat as a cancelled
    // dialog. The bytes of startJob were put back just before, so a rewrite would show.
    form.menus().Load1->trigger();
    form.menus().SaveAs1->trigger();
    QCOMPARE(fx.readFile("merge.txt"), startJob);
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestAppFormFiles::listFile_failuresAreShownAndChangeNothing()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    const QByteArray startJob = fx.readFile("merge.txt");

    const QString missing = fx.root.path() + "/missing.txt";
    fx.dialogs.fileAnswers << missing;
    form.menus().Load1->trigger();
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].title, QString("Warning"));
    QVERIFY2(fx.dialogs.messages[0].message.contains(missing), qPrintable(fx.dialogs.messages[0].message));
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b"}));
    QCOMPARE(fx.readFile("merge.txt"), startJob);

    // A missing parent folder makes the write fail for root as well, which taking away write
    // permission would not.
    const QString unwritable = fx.root.path() + "/no/such/folder/list.txt";
    fx.dialogs.fileAnswers << unwritable;
    form.menus().SaveAs1->trigger();
    // The list of messages is not cleared within this test, so two means that the save added
    // exactly one.
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QVERIFY2(fx.dialogs.messages[1].message.contains(unwritable), qPrintable(fx.dialogs.messages[1].message));
    QVERIFY(!QFile::exists(unwritable));
}

void TestAppFormFiles::clipboard_copyAllThenPaste()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    QClipboard *clipboard = QGuiApplication::clipboard();

    form.menus().CopyAll1->trigger();
    QCOMPARE(clipboard->text(), QString("/a\r\n/b\r\n"));
    // These are still the bytes the test wrote at the start: copying reads the list and does not
    // write the job file.
    QCOMPARE(fx.readFile("merge.txt"), QByteArray("OutputFolder:/t\r\n/a\r\n/b\r\n"));

    // The text mixes the three kinds of line ending and splits into /b, /c, /d and /c. The row /b
    // is there already and the second /c is a duplicate, so the list grows from two rows to four.
    clipboard->setText("/b\n/c\r\n/d\r/c");
    form.menus().Paste2->trigger();
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b", "/c", "/d"}));
    QCOMPARE(fx.readFile("merge.txt"), jobOf(form));

    // Files and folders copied in a file manager arrive as a URL list.
    auto *copied = new QMimeData;
    // Neither path exists. Pasting takes such entries as they are, while a drop passes over what
    // it cannot read.
    copied->setUrls({QUrl::fromLocalFile("/e/file.txt"), QUrl::fromLocalFile("/f")});
    // The clipboard takes ownership of the object, so the test must not delete it.
    clipboard->setMimeData(copied);
    form.menus().Paste2->trigger();
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b", "/c", "/d", "/e/file.txt", "/f"}));

    // An empty clipboard adds nothing but the job file is written all the same.
    form.menus().Clear1->trigger();
    clipboard->clear();
    // The word "old" stands in for a job file, so the compare below shows that the paste really
    // wrote one. With no rows left, that file holds just the target line.
    fx.writeFile("merge.txt", "old");
    form.menus().Paste2->trigger();
    QCOMPARE(fx.readFile("merge.txt"), AppFormFixture::jobBytes({"OutputFolder:/t"}));

    form.menus().CopyAll1->trigger();
    QCOMPARE(clipboard->text(), QString());
}

void TestAppFormFiles::drop_folderAndListFile_eachRewritesTheJobFile()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    const QString folder = fx.root.path() + "/dropped folder";
    QVERIFY(QDir().mkpath(folder));
    const QString listFile = fx.root.path() + "/list.txt";
    // The second line repeats a row the window already has, so this file adds one row and not two.
    writeBytes(listFile, "/from list\r\n/a\r\n");

    // One drop carries three kinds of item: the folder becomes a row itself, the missing path is
    // skipped, and the text file is read as a list whose lines become rows. The new rows follow
    // the order of the URLs.
    QVERIFY(dragAndDrop(form, {QUrl::fromLocalFile(folder), QUrl::fromLocalFile(fx.root.path() + "/gone.txt"),
                               QUrl::fromLocalFile(listFile)}));
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b", folder, "/from list"}));
    QCOMPARE(fx.readFile("merge.txt"), jobOf(form));
    QVERIFY(fx.dialogs.messages.isEmpty()); // the unreadable path is passed over silently

    // A drop of only a path that cannot be read changes nothing and writes nothing.
    fx.writeFile("merge.txt", "untouched");
    // The drop is still accepted although it adds nothing; what counts is that the job file keeps
    // its bytes.
    QVERIFY(dragAndDrop(form, {QUrl::fromLocalFile(fx.root.path() + "/gone.txt")}));
    QCOMPARE(fx.readFile("merge.txt"), QByteArray("untouched"));
}

void TestAppFormFiles::drop_unwritableJobFileWarnsOnce()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    const QString one = fx.root.path() + "/one";
    const QString two = fx.root.path() + "/two";
    QVERIFY(QDir().mkpath(one));
    QVERIFY(QDir().mkpath(two));
    // A folder in the file's place cannot be replaced by a file, whoever runs the test.
    QVERIFY(QFile::remove(fx.path("merge.txt")));
    QVERIFY(QDir().mkdir(fx.path("merge.txt")));

    // Two folders in one drop must give one warning and not one for each. Both rows stay in the
    // list although the job file could not be written.
    QVERIFY(dragAndDrop(form, {QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)}));
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b", one, two}));
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY(fx.dialogs.messages[0].message.startsWith("The job file could not be written:"));
}

void TestAppFormFiles::drop_onlyLocalFilesAndNeverAMove()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    // A web address has no local path, so the drag is refused before any drop is sent.
    QVERIFY(!dragAndDrop(form, {QUrl("https://example.org/folder")}));
    // A source that offers only a move is refused: accepting it would delete the originals.
    QVERIFY(!dragAndDrop(form, {QUrl::fromLocalFile(fx.root.path())}, Qt::MoveAction));
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b"}));
    // With copy and move offered, the list takes a copy.
    QVERIFY(dragAndDrop(form, {QUrl::fromLocalFile(fx.root.path())}));
    QCOMPARE(form.folderList().entries().last(), fx.root.path());
}

void TestAppFormFiles::openFolderLocation_showsWhatExistsAndBeepsOtherwise()
{
    AppFormFixture fx;
    const QString file = fx.root.path() + "/some file.txt";
    writeBytes(file, "x");
    TAppForm &form = listWindow(fx, "OutputFolder:/t\r\n" + fx.root.path().toUtf8() + "\r\n/no/such/entry\r\n" +
                                        file.toUtf8() + "\r\n");
    // Of the three selected rows the first and the last exist and the middle one does not, which
    // gives two shown items and one beep.
    selectAll(form);
    form.menus().Explore1->trigger();
    QCOMPARE(fx.shell.shownItems, (QStringList{fx.root.path(), file}));
    QCOMPARE(fx.shell.beeps, 1);

    // Only the selected rows.
    form.widgets().ListView1->selectRow(1);
    // selectRow(1) replaced the full selection with the missing middle row, so the shown items
    // stay at two and the beeps go from one to two.
    form.menus().Explore1->trigger();
    QCOMPARE(fx.shell.shownItems.size(), 2);
    QCOMPARE(fx.shell.beeps, 2);
}

void TestAppFormFiles::operationFile_saveThenLoad_restoresTheJob()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    const AppFormWidgets &w = form.widgets();
    w.RadioButtonMove->click();
    // This button has to be clicked before RadioButtonPreserve, which disables it; a click on a
    // disabled button does nothing.
    w.RadioButton3->click();
    w.RadioButtonPreserve->click();
    w.Edit2->setText("/merged target");
    const QByteArray startJob = fx.readFile("merge.txt");

    const QString jobFile = fx.root.path() + "/job.tjob";
    fx.dialogs.fileAnswers << jobFile;
    form.menus().SaveOperationFileAs1->trigger();
    QCOMPARE(fx.dialogs.saveRequests.size(), 1);
    QCOMPARE(fx.dialogs.saveRequests[0].defaultSuffix, QString("tjob"));
    QCOMPARE(fx.dialogs.saveRequests[0].filter, QString("Operation File (*.tjob);;Any File (*)"));
    // The order of the lines is fixed: the choices under [SETTINGS], then the rows, then the
    // target. The loader is given these same bytes further down.
    QCOMPARE(readBytes(jobFile),
             AppFormFixture::jobBytes({"[SETTINGS]", "Move", "PreserveFolderStructure", "Overwrite", "[SOURCE]", "/a",
                                       "/b", "[TARGET]", "/merged target"}));
    QCOMPARE(form.OperationFileName(), jobFile);

    // Back to the initial choices, another list and target.
    w.RadioButtonCopy->click();
    // RadioButtonRoot goes before RadioButton2, so that the choices for existing files are enabled
    // again when the next click arrives.
    w.RadioButtonRoot->click();
    w.RadioButton2->click();
    form.menus().Clear1->trigger();
    form.Ekle("/other");
    w.Edit2->setText("/elsewhere");

    fx.dialogs.fileAnswers << jobFile;
    form.menus().LoadOperationFile1->trigger();
    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(w.RadioButtonMove->isChecked());
    QVERIFY(w.RadioButtonPreserve->isChecked());
    QVERIFY(w.RadioButton3->isChecked());
    QVERIFY(!w.RadioButton3->isEnabled()); // the handler of the merge type ran
    QVERIFY(!w.LabelExistingFiles->isEnabled());
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b"}));
    QCOMPARE(w.Edit2->text(), QString("/merged target"));
    QCOMPARE(fx.setting("OutputFolder"), QString("/merged target")); // the field's change handling ran
    QCOMPARE(form.OperationFileName(), jobFile);
    // The compare also spans the clearing and the Ekle call above: neither of them wrote the job
    // file.
    QCOMPARE(fx.readFile("merge.txt"), startJob); // loading is no rewrite of the job file
    QVERIFY(!form.NoWarning());

    // A file that says less keeps the rest; "Save Operation File..." then writes the loaded file
    // without asking.
    const QString partial = fx.root.path() + "/partial.TJOB";
    // Source lines are trimmed and duplicates dropped, so " /x " and "/x" give the single row /x,
    // which replaces /a and /b. With no [TARGET] section the field keeps /merged target.
    writeBytes(partial, "ignored before sections\n[SETTINGS]\n  copy  \nMergeIntoRoot\n\n[SOURCE]\n /x \n/x\n");
    fx.dialogs.fileAnswers << partial;
    form.menus().LoadOperationFile1->trigger();
    QVERIFY(w.RadioButtonMove->isChecked()); // "copy" is no keyword
    QVERIFY(w.RadioButtonRoot->isChecked());
    QVERIFY(w.RadioButton3->isEnabled());
    QCOMPARE(form.folderList().entries(), QStringList{"/x"});
    QCOMPARE(w.Edit2->text(), QString("/merged target"));
    form.menus().SaveOperationFile1->trigger();
    QCOMPARE(fx.dialogs.saveRequests.size(), 1);
    // The saved file holds the whole state of the window and not only what was loaded. Move and
    // Overwrite are in it although the partial file named neither.
    QCOMPARE(readBytes(partial), AppFormFixture::jobBytes({"[SETTINGS]", "Move", "MergeIntoRoot", "Overwrite",
                                                           "[SOURCE]", "/x", "[TARGET]", "/merged target"}));
}

void TestAppFormFiles::operationFile_failures()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);

    // Without a current file, "Save Operation File..." asks for a name; cancelling keeps none.
    form.menus().SaveOperationFile1->trigger();
    QCOMPARE(fx.dialogs.saveRequests.size(), 1);
    QVERIFY(form.OperationFileName().isEmpty());

    const QString good = fx.root.path() + "/good.tjob";
    fx.dialogs.fileAnswers << good;
    form.menus().SaveOperationFileAs1->trigger();
    // From here on there is a current file, which the two failures below must leave alone.
    QCOMPARE(form.OperationFileName(), good);

    const QString bad = fx.root.path() + "/no/such/folder/bad.tjob";
    fx.dialogs.fileAnswers << bad;
    form.menus().SaveOperationFileAs1->trigger();
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY(fx.dialogs.messages[0].message.contains(bad));
    QCOMPARE(form.OperationFileName(), good); // kept

    const QString missing = fx.root.path() + "/missing.tjob";
    fx.dialogs.fileAnswers << missing;
    form.menus().LoadOperationFile1->trigger();
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QVERIFY(fx.dialogs.messages[1].message.contains(missing));
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b"}));
    QCOMPARE(form.OperationFileName(), good);
}

void TestAppFormFiles::noWarning_silencesBothWarnings()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    const QString silent = fx.root.path() + "/silent.tjob";
    // An empty [SOURCE] section is not the same as a missing one: it replaces the rows /a and /b
    // with none.
    writeBytes(silent, "[SETTINGS]\nNo Warning\n[SOURCE]\n[TARGET]\n");
    fx.dialogs.fileAnswers << silent;
    form.menus().LoadOperationFile1->trigger();
    QVERIFY(form.NoWarning());
    QVERIFY(form.folderList().entries().isEmpty());

    // The first press meets a blank target and the second an empty list, the two cases that
    // otherwise warn. The line in the file silences the message but not the check, so no worker
    // starts.
    form.widgets().Edit2->setText("   ");
    form.widgets().ButtonMerge->click();
    form.widgets().Edit2->setText("/t");
    form.widgets().ButtonMerge->click();
    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(fx.shell.starts.isEmpty());

    // Loading a file without the line does not bring the warnings back, and saving keeps it.
    const QString plain = fx.root.path() + "/plain.tjob";
    writeBytes(plain, "[SETTINGS]\nCopy\n[SOURCE]\n[TARGET]\n");
    fx.dialogs.fileAnswers << plain;
    form.menus().LoadOperationFile1->trigger();
    QVERIFY(form.NoWarning());
    form.menus().SaveOperationFile1->trigger();
    // The line breaks on both sides make sure that the words stand on a line of their own.
    QVERIFY(readBytes(plain).contains("\r\nNo Warning\r\n"));
}

void TestAppFormFiles::commandLine_loadsAndPressesTheMergeButton_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<QStringList>("expectedWords");
    QTest::addColumn<bool>("operationFile");

    // The file says nothing about existing files, so the initial choice still adds
    // createnumberedcopy as the third word.
    QTest::newRow("operation file, upper-case extension, blanks in the path")
        << "job folder/with single blanks/Job.TJOB"
        << QByteArray("[SETTINGS]\nMove\nPreserveFolderStructure\n[SOURCE]\n/s1\n/s2\n[TARGET]\n/from job\n")
        << QStringList{"/s1", "/s2"} << QStringList{"move", "preservefolderstructure", "createnumberedcopy"} << true;
    // The repeated /l1 is dropped. A list file carries no choices, and the initial copy into the
    // root has no words of its own, so one word is left.
    QTest::newRow("list file") << "lists/Folders.txt" << QByteArray("/l1\r\n/l2\r\n/l1\r\n")
                               << QStringList{"/l1", "/l2"} << QStringList{"createnumberedcopy"} << false;
}

void TestAppFormFiles::commandLine_loadsAndPressesTheMergeButton()
{
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expectedRows);
    QFETCH(QStringList, expectedWords);
    QFETCH(bool, operationFile);

    AppFormFixture fx;
    const QString path = fx.root.path() + "/" + relativePath;
    writeBytes(path, content);
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=/t\n");
    fx.writeFile("merge.txt", "OutputFolder:/t\r\n/remembered\r\n");
    AppFormContext context = featureContext();
    // As the shell passes an unquoted path: split at its blanks.
    const QStringList arguments = path.split(' ');
    context.commandLineHandler = [arguments](TAppForm &form) { form.runCommandLine(arguments); };
    TAppForm &form = fx.create(context);
    // The handler has not run yet at this point: the window still shows the row restored from
    // merge.txt.
    QCOMPARE(form.folderList().entries(), QStringList{"/remembered"});

    QTRY_COMPARE_WITH_TIMEOUT(fx.shell.starts.size(), 1, 20000); // TimerParam, half a second after start
    QVERIFY(fx.dialogs.messages.isEmpty());
    QCOMPARE(fx.shell.starts[0].arguments, expectedWords);
    // The row /remembered is gone. A list file named on the command line replaces the rows, while
    // the Load command adds to them.
    QCOMPARE(form.folderList().entries(), expectedRows);
    const QString target = operationFile ? QString("/from job") : QString("/t");
    QCOMPARE(fx.readFile("merge.txt"), AppFormFixture::jobBytes(QStringList{"OutputFolder:" + target} + expectedRows));
    QCOMPARE(fx.setting("Action"), QString("1"));
    QCOMPARE(form.OperationFileName(), operationFile ? path : QString());
}

void TestAppFormFiles::commandLine_unreadablePathShowsWhyAndMergesNothing()
{
    AppFormFixture fx;
    TAppForm &form = listWindow(fx);
    const QString missing = fx.root.path() + "/nothing here.tjob";
    // The path arrives in two pieces, split at its blank. The message has to contain the joined
    // path, so the pieces must be put together before the file is opened.
    form.runCommandLine(missing.split(' '));
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY2(fx.dialogs.messages[0].message.contains(missing), qPrintable(fx.dialogs.messages[0].message));
    QVERIFY(fx.shell.starts.isEmpty());
    // The settings written by listWindow have no Action, so finding one here would mean that the
    // merge had been started after all.
    QVERIFY(!fx.hasSetting("Action"));
    QCOMPARE(form.folderList().entries(), (QStringList{"/a", "/b"}));

    // A folder is no list file either; no arguments at all do nothing.
    form.runCommandLine({fx.root.path()});
    QCOMPARE(fx.dialogs.messages.size(), 2);
    form.runCommandLine({});
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QVERIFY(fx.shell.starts.isEmpty());
}

// The class with Q_OBJECT is defined in this .cpp, so the output of moc has to be included after
// it.
QTEST_MAIN(TestAppFormFiles)
#include "test_appform_files.moc"
