// The folder list's commands on the real main window: which of them rewrite merge.txt, the
// Delete key, the pickers and subfolder adds, the environment-variable submenu, the drop-down
// guard.
#include "support/mainwindowfixture.h"

#include "common/translation.h"

#include <QAction>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <map>

using namespace quillmere;

namespace {

// Not the programs' own format (no BOM): any rewrite of the job file changes these bytes.
const QByteArray StartJob = "OutputFolder:/t\r\n/a\r\n/b\r\n/c\r\n";

// Has to run before fx.create(), since the window loads its rows and output folder from these
// files. Both files name /t, the folder every rewritten job file is then expected to start with.
void prepareList(MainWindowFixture &fx)
{
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=/t\n");
    fx.writeFile("merge.txt", StartJob);
}

// Replaces whatever was selected before. Each row is added to the selection as a whole row, so a
// list with gaps such as {0, 2} leaves row 1 out, and an empty list leaves nothing selected.
void selectRows(MainWindow &mainWindow, const QList<int> &rows)
{
    QTableView *view = widgetsOf(mainWindow).folderListView;
    view->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Paths are relative to root. mkpath also creates missing parents, so "A/a1/deep" alone yields A,
// A/a1 and A/a1/deep.
void makeFolders(const QString &root, const QStringList &relative)
{
    for (const QString &folder : relative)
        QVERIFY(QDir().mkpath(root + "/" + folder));
}

// The item of the list's context menu, the same command as in the Remove drop-down.
QAction *contextMenuItem(MainWindow &mainWindow, const char *name)
{
    // Looks only at the menu's own actions, not inside submenus, and matches the object name,
    // which does not change with the language as a caption can.
    for (QAction *action : menusOf(mainWindow).listContextMenu->actions()) {
        if (action->objectName() == QLatin1String(name))
            return action;
    }
    // qFatal ends the process, so no null action reaches a caller, and the callers trigger the
    // result without checking it.
    qFatal("the context menu has no %s", name);
}

using Fixture = MainWindowFixture;
using Operation = std::function<void(Fixture &, MainWindow &)>;

// Maps the name carried in a test's data row to the code that performs the operation; the keys
// must match those names letter for letter. Each entry gets the fixture as well as the window, so
// it can queue a picker answer in fx.dialogs before triggering the action. The entries named
// "cancelled" queue none.
const std::map<QString, Operation> &operations()
{
    static const std::map<QString, Operation> table{
        {"Remove Selected (Remove menu)", [](Fixture &, MainWindow &f) { menusOf(f).removeSelectedAction->trigger(); }},
        {"Remove Selected (context menu)",
         [](Fixture &, MainWindow &f) { contextMenuItem(f, "removeSelectedAction")->trigger(); }},
        {"small Remove button", [](Fixture &, MainWindow &f) { widgetsOf(f).smallRemoveSelectedButton->click(); }},
        {"Remove All (Remove menu)", [](Fixture &, MainWindow &f) { menusOf(f).removeAllAction->trigger(); }},
        {"Remove All (context menu)",
         [](Fixture &, MainWindow &f) { contextMenuItem(f, "removeAllAction")->trigger(); }},
        {"small Remove All button", [](Fixture &, MainWindow &f) { widgetsOf(f).smallRemoveAllButton->click(); }},
        {"Clear", [](Fixture &, MainWindow &f) { menusOf(f).clearAction->trigger(); }},
        {"Delete key", [](Fixture &, MainWindow &f) { QTest::keyClick(widgetsOf(f).folderListView, Qt::Key_Delete); }},
        {"Delete key with modifiers",
         [](Fixture &, MainWindow &f) {
             // Ctrl and Shift must make no difference: the expected rows are the same as for a
             // plain Delete on that selection.
             QTest::keyClick(widgetsOf(f).folderListView, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"other key",
         [](Fixture &, MainWindow &f) { QTest::keyClick(widgetsOf(f).folderListView, Qt::Key_Backspace); }},
        {"Add Folders, cancelled", [](Fixture &, MainWindow &f) { menusOf(f).addFoldersAction->trigger(); }},
        {"Add Folders, two chosen",
         [](Fixture &fx, MainWindow &f) {
             // One answer tests two rules. "/x/" has to lose its trailing slash and join the list
             // as /x, while "/a" is in the list already and must not appear twice, so /a /b /c
             // becomes /a /b /c /x.
             fx.dialogs.folderAnswers << QStringList{"/x/", "/a"};
             menusOf(f).addFoldersAction->trigger();
         }},
        {"Add Subfolders, cancelled", [](Fixture &, MainWindow &f) { menusOf(f).addSubfoldersAction->trigger(); }},
        {"Add Recursive Subfolders, cancelled",
         [](Fixture &, MainWindow &f) { menusOf(f).addRecursiveSubfoldersAction->trigger(); }},
        {"Add Subfolders of a blank name",
         [](Fixture &fx, MainWindow &f) {
             // A single blank is an accepted answer, not a cancel, yet it must add no row.
             fx.dialogs.folderAnswers << QStringList{" "};
             menusOf(f).addSubfoldersAction->trigger();
         }},
    };
    return table;
}

} // namespace

// Every test builds its own fixture and window, so the list, the job file and the recorded dialogs
// start fresh. Qt Test pairs a slot with the one of the same name ending in _data and runs it once
// for each row.
class TestMainWindowFolderList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row, so the German
    // texts loaded by the picker test do not carry over into the next one.
    void init() { resetLanguageState(); }

    void listOperations_rowsAndJobFile_data();
    void listOperations_rowsAndJobFile();
    void removeSelected_rowsPickedWithShiftAndCtrl();
    void pickers_titlesTranslatedOnlyForAddFolders();
    void subfolders_addedThroughTheWindow_data();
    void subfolders_addedThroughTheWindow();
    void environmentSubmenu_addsTheFolderAndTheJobFileExpandsReferences();
    void dropDownGuard_reclickRightAfterClosingDoesNotReopen();
};

// The rows column is what the list must hold afterwards, and rewrites tells whether merge.txt must
// have been written again. The two are independent: Clear and the Delete key change the list but
// leave the file alone, while a cancelled picker changes no row and still causes a rewrite.
void TestMainWindowFolderList::listOperations_rowsAndJobFile_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("rewrites");

    const QStringList all{"/a", "/b", "/c"};
    const QList<int> second{1};
    // The row's name doubles as its first column, the key into operations(). The returned
    // QTestData lets the caller stream in the remaining three columns, in the order they were
    // declared.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name) << QString::fromLatin1(name); };
    row("Remove Selected (Remove menu)") << second << QStringList{"/a", "/c"} << true;
    row("Remove Selected (context menu)") << QList<int>{0, 2} << QStringList{"/b"} << true;
    row("small Remove button") << second << QStringList{"/a", "/c"} << true;
    row("Remove All (Remove menu)") << second << QStringList() << true;
    // Nothing is selected here, which shows that Remove All does not depend on a selection.
    row("Remove All (context menu)") << QList<int>() << QStringList() << true;
    row("small Remove All button") << second << QStringList() << true;
    row("Clear") << second << QStringList() << false;
    row("Delete key") << QList<int>{0, 1} << QStringList{"/c"} << false;
    row("Delete key with modifiers") << second << QStringList{"/a", "/c"} << false;
    // Built without the helper because its name differs from its key: the "Delete key" operation
    // is used a second time, now with no selection, and must then leave all three rows.
    QTest::newRow("Delete key, nothing selected") << QString("Delete key") << QList<int>() << all << false;
    row("other key") << second << all << false;
    row("Add Folders, cancelled") << second << all << true;
    row("Add Folders, two chosen") << second << QStringList{"/a", "/b", "/c", "/x"} << true;
    row("Add Subfolders, cancelled") << second << all << true;
    row("Add Recursive Subfolders, cancelled") << second << all << true;
    row("Add Subfolders of a blank name") << second << all << true;
}

void TestMainWindowFolderList::listOperations_rowsAndJobFile()
{
    QFETCH(QString, operation);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, rows);
    QFETCH(bool, rewrites);

    MainWindowFixture fx;
    prepareList(fx);
    MainWindow &mainWindow = fx.create(featureContext());
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // Confirms the starting rows first, so that a failed load is not mistaken for an effect of the
    // operation.
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/a", "/b", "/c"}));
    selectRows(mainWindow, selected);
    widgetsOf(mainWindow).folderListView->setFocus();

    // at() throws for a name missing from the table, so a misspelt data row cannot pass as an
    // operation that did nothing.
    operations().at(operation)(fx, mainWindow);
    // Runs the event loop until the busy cursor is gone, because an add may still be working when
    // trigger() returns. Comparing the list and the file before that could catch them half done.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());

    QCOMPARE(entriesOf(mainWindow), rows);
    // The whole file is compared, not just its folders. Removing row 1 with a rewrite gives the
    // lines OutputFolder:/t, /a and /c in the programs' own format; without a rewrite the bytes
    // must still be exactly StartJob.
    QCOMPARE(fx.readFile("merge.txt"),
             rewrites ? testsupport::textFileBytes(QStringList{"OutputFolder:/t"} + rows) : StartJob);
    QVERIFY(fx.dialogs.messages.isEmpty());
}

// Shift and Ctrl leave the selection as ranges that overlap and are split again; the rows
// removed are the ones the list shows selected, whatever the ranges look like.
void TestMainWindowFolderList::removeSelected_rowsPickedWithShiftAndCtrl()
{
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=/t\n");
    // Each folder is named after its row index, so the names left at the end read directly as the
    // rows that were not selected.
    fx.writeFile("merge.txt", "OutputFolder:/t\r\n/0\r\n/1\r\n/2\r\n/3\r\n/4\r\n/5\r\n");
    MainWindow &mainWindow = fx.create(featureContext());
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QTableView *view = widgetsOf(mainWindow).folderListView;
    // The clicks go to the viewport because visualRect() gives viewport coordinates and that is
    // the widget which receives an item view's mouse events.
    auto click = [view](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                          view->visualRect(view->model()->index(row, 0)).center());
    };
    // The order matters, since each Shift click extends from the row clicked before it. The
    // selection goes {0}, {0,1,2,3}, {0,2,3}, {0,2,3,5}, {0,2,3,4,5} and ends as {0,2,3,5}, which
    // leaves /1 and /4.
    click(0, Qt::NoModifier);
    click(3, Qt::ShiftModifier);   // 0 to 3
    click(1, Qt::ControlModifier); // 1 off again
    click(5, Qt::ControlModifier);
    click(2, Qt::ControlModifier | Qt::ShiftModifier); // 2 to 5 added; 2 and 3 once more
    click(4, Qt::ControlModifier); // 4 off again

    menusOf(mainWindow).removeSelectedAction->trigger();
    QCOMPARE(entriesOf(mainWindow), (QStringList{"/1", "/4"}));
    QCOMPARE(fx.readFile("merge.txt"), testsupport::textFileBytes({"OutputFolder:/t", "/1", "/4"}));
}

void TestMainWindowFolderList::pickers_titlesTranslatedOnlyForAddFolders()
{
    MainWindowFixture fx;
    fx.placeWorker();
    QVERIFY(QDir().mkpath(fx.path("Languages")));
    QVERIFY(QFile::copy(QUILLMERE_SOURCE_DIR "/assets/Languages/German.lang.txt",
                        fx.path("Languages/German.lang.txt")));
    fx.writeFile("settings.ini", "[Settings]\nLanguageFile=German.lang.txt\nOutputFolder=/start\nStayOnTop=1\n");
    MainWindow &mainWindow = fx.create(featureContext());
    // With no folder picked yet, the last folder is the OutputFolder from the settings, and the
    // first picker must start there.
    QCOMPARE(fx.lastFolder(mainWindow), QString("/start"));
    QStringList stayOnTopWhilePicking;
    // The setting is read inside the hook, while the picker is open; once trigger() has returned
    // it is 1 again and the change could no longer be seen.
    fx.dialogs.onFolderPick = [&](const FolderPickRequest &) { stayOnTopWhilePicking << fx.setting("StayOnTop"); };

    // A single answer for three pickers: Add Folders takes both folders and the two subfolder
    // commands that follow are cancelled.
    fx.dialogs.folderAnswers << QStringList{"/picked", "/second"};
    menusOf(mainWindow).addFoldersAction->trigger();
    menusOf(mainWindow).addSubfoldersAction->trigger();
    menusOf(mainWindow).addRecursiveSubfoldersAction->trigger();
    // Also guards the indexing below, as a failed QCOMPARE leaves the test before requests 0 to 2
    // are read.
    QCOMPARE(fx.dialogs.folderRequests.size(), 3);
    const FolderPickRequest &folders = fx.dialogs.folderRequests[0];
    QCOMPARE(folders.title, QString::fromUtf8("Ordner auswählen:"));
    QCOMPARE(folders.acceptLabel, QString::fromUtf8("Auswählen"));
    QVERIFY(folders.multiple);
    QCOMPARE(folders.startFolder, QString("/start"));
    for (int i : {1, 2}) {
        const FolderPickRequest &sub = fx.dialogs.folderRequests[i];
        QCOMPARE(sub.title, QString("Select folder:"));
        QCOMPARE(sub.acceptLabel, QString("Select"));
        QVERIFY(!sub.multiple);
        QCOMPARE(sub.startFolder, QString("/picked")); // the first of the folders chosen before
    }
    // The two cancelled pickers have not moved the last folder.
    QCOMPARE(fx.lastFolder(mainWindow), QString("/picked"));
    // Stay on Top is off while each picker is open and on again afterwards.
    QCOMPARE(stayOnTopWhilePicking, (QStringList{"0", "0", "0"}));
    QCOMPARE(fx.setting("StayOnTop"), QString("1"));
    // The window flag is checked besides the setting, since restoring one does not prove the other
    // was restored.
    QVERIFY(mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestMainWindowFolderList::subfolders_addedThroughTheWindow_data()
{
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QStringList>("added");
    // root/B is in the list already: it stays where it is and is not added again.
    QTest::newRow("Add Subfolders") << false << QStringList{"A"};
    // The expected order is depth first, each folder directly followed by its own subfolders, and
    // ignores case, so a1 comes before Z2. Hidden folders count. B is not added again, but its
    // subfolders still are.
    QTest::newRow("Add Recursive Subfolders")
        << true << QStringList{"A", "A/a1", "A/a1/deep", "A/Z2", "B/.hidden", "B/b1"};
}

void TestMainWindowFolderList::subfolders_addedThroughTheWindow()
{
    QFETCH(bool, recursive);
    QFETCH(QStringList, added);

    MainWindowFixture fx;
    const QString root = fx.root.path() + "/tree";
    makeFolders(root, {"A/a1/deep", "A/Z2", "B/.hidden", "B/b1"});
    // A plain file beside the folders, which neither kind of add may pick up.
    QFile file(root + "/A/not-a-folder.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=/t\n");
    fx.writeFile("merge.txt", "OutputFolder:/t\r\n" + root.toUtf8() + "/B\r\n");
    MainWindow &mainWindow = fx.create(featureContext());

    // The trailing slash must survive in the remembered last folder, but must not lead to a double
    // slash in the added rows.
    fx.dialogs.folderAnswers << QStringList{root + "/"};
    (recursive ? menusOf(mainWindow).addRecursiveSubfoldersAction : menusOf(mainWindow).addSubfoldersAction)->trigger();

    // root/B comes first because it was loaded from the job file; added folders go after the
    // existing rows.
    QStringList expected{root + "/B"};
    for (const QString &folder : added)
        expected << root + "/" + folder;
    // The job file is written once the add has finished.
    QTRY_COMPARE_WITH_TIMEOUT(fx.readFile("merge.txt"),
                              testsupport::textFileBytes(QStringList{"OutputFolder:/t"} + expected), 30000);
    QCOMPARE(entriesOf(mainWindow), expected);
    QCOMPARE(fx.lastFolder(mainWindow), root + "/");
    QVERIFY(!QGuiApplication::overrideCursor()); // the busy cursor of the recursive add is gone
}

void TestMainWindowFolderList::environmentSubmenu_addsTheFolderAndTheJobFileExpandsReferences()
{
    MainWindowFixture fx;
    // The ampersand is there on purpose: in a menu caption a single one marks a shortcut letter,
    // so it has to be doubled to be shown.
    const QString folder = fx.root.path() + "/env & folder";
    QVERIFY(QDir().mkpath(folder));
    // Both variables are set before the window is created, as the test reads the submenu's actions
    // without ever opening it.
    qputenv("QUILLMERE_TEST_FOLDER", (folder + "/").toUtf8());
    qputenv("QUILLMERE_TEST_NOFOLDER", "/no/such/folder");
    // A failed check returns from the middle of the test, so the variables are removed by a guard
    // that runs on every way out and later tests do not see them.
    auto unset = qScopeGuard([] {
        qunsetenv("QUILLMERE_TEST_FOLDER");
        qunsetenv("QUILLMERE_TEST_NOFOLDER");
    });
    prepareList(fx);
    MainWindow &mainWindow = fx.create(featureContext());

    QAction *item = nullptr;
    QStringList captions;
    for (QAction *action : menusOf(mainWindow).environmentVariablesMenu->actions()) {
        captions << action->text();
        if (action->text().startsWith("QUILLMERE_TEST_FOLDER="))
            item = action;
    }
    // Stops the test before item is used while null, and prints all captions to show what the
    // submenu did contain.
    QVERIFY2(item, qPrintable(captions.join('\n')));
    // The caption shows the folder without the variable's trailing slash and with "env & folder"
    // written as "env && folder".
    QCOMPARE(item->text(), "QUILLMERE_TEST_FOLDER= " + QString(folder).replace("&", "&&"));
    // A variable whose value is not an existing folder gets no entry.
    QVERIFY(!captions.join('\n').contains("QUILLMERE_TEST_NOFOLDER"));

    item->trigger();
    QCOMPARE(entriesOf(mainWindow).last(), folder);
    QCOMPARE(fx.readFile("merge.txt"), StartJob); // not rewritten

    // The job file expands references to the same variables when the option is on.
    menusOf(mainWindow).recognizeEnvironmentVariablesAction->trigger();
    // The reference is in lower case although the variable is in upper case, so names are matched
    // without regard to case. The value ends in a slash and "/sub" begins with one, yet the line
    // written must hold only one between them.
    fx.addEntries(mainWindow, {"%quillmere_test_folder%/sub"}); // a load rewrites the job file
    QVERIFY(fx.dialogs.messages.isEmpty());
    // The folder added from the submenu, which had not been written at that point, reaches the
    // file with this rewrite, just before the expanded line.
    QVERIFY(fx.readFile("merge.txt").endsWith(QByteArray(folder.toUtf8() + "\r\n" + folder.toUtf8() + "/sub\r\n")));
    QCOMPARE(entriesOf(mainWindow).last(), QString("%quillmere_test_folder%/sub")); // the list keeps it
}

void TestMainWindowFolderList::dropDownGuard_reclickRightAfterClosingDoesNotReopen()
{
    // The window reads its time through the lambda that refers to this variable, so the test moves
    // the clock by hand and does not depend on real delays.
    quint32 now = 5000;
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create(featureContext([&now] { return now; }));
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    // Each menu that opens is closed again at once, as a click outside it would.
    QStringList shown;
    // aboutToShow arrives before the menu is visible, so the close is put off with a zero timer
    // until the event loop runs. The shown list records every opening in order, and its size tells
    // whether a click opened anything.
    for (QMenu *menu : {menusOf(mainWindow).addMenu, menusOf(mainWindow).removeMenu}) {
        connect(menu, &QMenu::aboutToShow, menu, [menu, &shown] {
            shown << menu->objectName();
            QTimer::singleShot(0, menu, &QMenu::close);
        });
    }
    QPushButton *add = widgetsOf(mainWindow).addButton;
    QPushButton *remove = widgetsOf(mainWindow).removeButton;

    // The clock reads 5000 here, 5099 for the next two clicks on Add, 5109 for the first on Remove
    // and 5209 for the second. A click 99 after the menu closed is swallowed once; one 100 after
    // it opens the menu.
    add->click();
    QCOMPARE(shown, QStringList{"addMenu"});
    now += 99; // the click that closed the menu, landing on its button
    add->click();
    QCOMPARE(shown.size(), 1);
    add->click(); // the next click opens it again, however soon
    QCOMPARE(shown.size(), 2);
    now += 10;
    remove->click(); // another button is not held back
    QCOMPARE(shown.size(), 3);
    now += 100;
    remove->click();
    QCOMPARE(shown, (QStringList{"addMenu", "addMenu", "removeMenu", "removeMenu"}));

    // The small Add button drops the same menu down under itself.
    menusOf(mainWindow).smallButtonsAction->trigger();
    // Only 5 have passed since the Remove menu closed, but the Add menu closed at 5099 and the
    // clock is now 5214, so this click is not held back.
    now += 5;
    widgetsOf(mainWindow).smallAddButton->click();
    QCOMPARE(shown.last(), QString("addMenu"));
    QCOMPARE(shown.size(), 5);
}

// The class with Q_OBJECT is defined in a source file rather than a header, so its moc output has
// to be included after it.
QTEST_MAIN(TestMainWindowFolderList)
#include "test_mainwindow_folderlist.moc"
