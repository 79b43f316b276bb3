// The real main window, driven under the offscreen platform, with dialogs and shell replaced.
#include "support/mainwindowfixture.h"

#include "common/translation.h"
#include "main/core/scaling.h"
#include "platform/shell.h"
#include "support/fifowatch.h"
#include "support/keyboardwalk.h"
#include "support/mounts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QScopeGuard>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace quillmere;

namespace {

// A constant pointer to the shared helper, so that expected job files are written with the same
// encoding and line ends as in the other tests.
constexpr auto jobBytes = &testsupport::textFileBytes;

} // namespace

// The usual course of a test is to write the files, call fx.create(), which reads them, and then
// act on the widgets and menus. fx.settle() lets queued work run, such as the check for required
// files, which does not happen during creation. What the window asked for or started is read from
// fx.dialogs and fx.shell, and what it stored from the files in the fixture's folder.
class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, because the loaded language belongs to the
    // process and would otherwise reach the next window.
    void init() { resetLanguageState(); }

    void startupRestore_data();
    void startupRestore();
    void startupRestore_binaryJobFileDoesNotCrash();
    void fifoInPlaceOfAFile_neverWaitedOn_data();
    void fifoInPlaceOfAFile_neverWaitedOn();
    void programFolder_defaultsToTheExecutables();
    void language_loadedBeforeCaptionsWhateverRemember();
    void placementRestore_data();
    void placementRestore();
    void placementWrites_onSizeChangesOnly();
    void optionToggles_writtenAtOnce();
    void targetField_writtenOnEveryChange();
    void targetField_keepsOneLine_data();
    void targetField_keepsOneLine();
    void mergeButton_lineBreakStartsNothing_data();
    void mergeButton_lineBreakStartsNothing();
    void mergeButton_validation_data();
    void mergeButton_validation();
    void mergeButton_optionWords_data();
    void mergeButton_optionWords();
    void mergeButton_jobFileBytesAndRecognitions();
    void mergeButton_actionWrittenBeforeStart();
    void mergeButton_unwritableFileStartsNothing_data();
    void mergeButton_unwritableFileStartsNothing();
    void dataFolder_perUserWhenProgramFolderIsNotWritable();
    void mergeButton_failedStartIsReported();
    void requiredFiles_warning_data();
    void requiredFiles_warning();
    void resetToDefaults_yesRemovesFilesAndRestarts();
    void resetToDefaults_noKeepsEverythingAndRestoresStayOnTop();
    void resetToDefaults_undeletableFileWarnsAndDoesNotRestart();
    void stayOnTopSuspension_aroundModalWindow();
    void closeSendsCloseRequest_exitDoesNot();
    void mergeType_greysExistingFiles();
    void browseAndOpenTarget();
    void onlineHelp_opensProductPage();
    void smallButtons_switchLayout();
    void controls_namedAndAccessible();
    void keyboard_tabLeavesTheListAndEveryControlIsNamed_data();
    void keyboard_tabLeavesTheListAndEveryControlIsNamed();
    void platformShell_refusesOtherSchemesAndKeepsArgumentsApart();
};

void TestMainWindow::startupRestore_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QStringList>("checked"); // objectNames of checked Settings items
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("entries");

    // The job names /t as its target, yet the target column follows settings.ini: the row with
    // Remember=abc has this job and still expects the Desktop. The second OutputFolder line gives
    // no row either, which leaves /a, /b and /a.
    const QByteArray job("\xEF\xBB\xBFOutputFolder:/t\r\n/a\r\nOutputFolder:/x\r\n/b\r\n/a\r\n");
    const QStringList restored{"/a", "/b", "/a"}; // restored rows skip the duplicate check
    // Keep Replaced Files in the Trash is on unless the file says otherwise.
    const QStringList rememberOnly{"keepReplacedFilesAction", "rememberSettingsAction"};
    // Without an OutputFolder key the field starts with the Desktop folder, and without a Remember
    // key remembering is on.
    QTest::newRow("first start") << QByteArray() << QByteArray() << true << rememberOnly << FakeDesktop
                                 << QStringList();
    // The names stand in the order of the menu, because the test collects them in that order.
    // SkipIdentical=1 has no name here: it belongs to a check box in the window and is compared
    // separately.
    QTest::newRow("all options")
        << QByteArray("[Settings]\nStayOnTop=1\nSmallButtons=1\nAutoClosePopup=1\nEnvironmentVariables=1\n"
                      "NetworkDrives=1\nVerify=1\nSkipIdentical=1\nOutputFolder=/target\n")
        << job << true
        << QStringList{"autoCloseAction",    "recognizeEnvironmentVariablesAction", "recognizeNetworkDrivesAction",
                       "verifyAction",       "keepReplacedFilesAction",             "smallButtonsAction",
                       "stayOnTopAction",    "rememberSettingsAction"}
        << "/target" << restored;
    QTest::newRow("keep replaced files turned off")
        << QByteArray("[Settings]\nKeepReplacedFiles=0\n") << QByteArray() << true
        << QStringList{"rememberSettingsAction"} << FakeDesktop << QStringList();
    // Nothing remembered: every item at its default, and that of Keep Replaced Files is on.
    QTest::newRow("not remembered") << QByteArray("[Settings]\nRemember=0\nAutoClosePopup=1\nSkipIdentical=1\n"
                                                  "KeepReplacedFiles=0\nOutputFolder=/t\n")
                                    << job << false << QStringList{"keepReplacedFilesAction"} << QString()
                                    << QStringList();
    QTest::newRow("remember garbage counts as on") << QByteArray("[Settings]\nRemember=abc\n") << job << true
                                                   << rememberOnly << FakeDesktop << restored;
    QTest::newRow("flags other than 1 are off")
        << QByteArray("[Settings]\nStayOnTop=2\nSmallButtons=yes\nAutoClosePopup=01x\nNetworkDrives=-1\n")
        << QByteArray() << true << rememberOnly << FakeDesktop << QStringList();
    // A key with an empty value differs from a missing key: the first leaves the field empty, the
    // second brings the Desktop folder.
    QTest::newRow("stored empty target stays empty") << QByteArray("[Settings]\nOutputFolder=\n") << QByteArray()
                                                     << true << rememberOnly << QString() << QStringList();
    // The byte E9 followed by a carriage return is not valid UTF-8, so the file has to be read in
    // a single-byte encoding, where E9 is é.
    QTest::newRow("ANSI job file") << QByteArray("[Settings]\nOutputFolder=/t\n")
                                   << QByteArray("OutputFolder:/t\r\n/caf\xe9\r\n") << true << rememberOnly << "/t"
                                   << QStringList{QString::fromUtf8("/café")};
}

void TestMainWindow::startupRestore()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, job);
    MainWindowFixture fx;
    fx.placeWorker();
    // An empty column means that the file is not written at all, which is the state of a first
    // start.
    if (!settings.isEmpty())
        fx.writeFile("settings.ini", settings);
    if (!job.isEmpty())
        fx.writeFile("merge.txt", job);
    MainWindow &mainWindow = fx.create();

    QCOMPARE(mainWindow.windowTitle(), QString("KESTRIN - Quillmere"));
    QTEST(menusOf(mainWindow).rememberSettingsAction->isChecked(), "remember");
    QStringList checked;
    // Going through the whole menu, and not through a list of expected items, makes an item that
    // is checked by mistake fail as well.
    for (QAction *action : menusOf(mainWindow).settingsMenu->actions()) {
        if (action->isChecked())
            checked << action->objectName();
    }
    QTEST(checked, "checked");
    QTEST(widgetsOf(mainWindow).targetFolderEdit->text(), "target");
    // The folder pickers start from the last folder, and at the start that is the target.
    QCOMPARE(fx.lastFolder(mainWindow), widgetsOf(mainWindow).targetFolderEdit->text());
    QTEST(entriesOf(mainWindow), "entries");
    QCOMPARE(mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint), checked.contains("stayOnTopAction"));
    // isHidden() is used because the window has not been shown yet: until then isVisible() is
    // false for both sets of buttons and could not tell them apart.
    QCOMPARE(widgetsOf(mainWindow).smallAddButton->isHidden(), !checked.contains("smallButtonsAction"));
    QCOMPARE(widgetsOf(mainWindow).addButton->isHidden(), checked.contains("smallButtonsAction"));
    // The initial choices, which are never restored from settings.
    QVERIFY(widgetsOf(mainWindow).copyRadio->isChecked());
    QVERIFY(widgetsOf(mainWindow).intoRootRadio->isChecked());
    QVERIFY(widgetsOf(mainWindow).numberedCopyRadio->isChecked());
    // "Skip identical files" is remembered with the Settings menu's options.
    QCOMPARE(widgetsOf(mainWindow).skipIdenticalCheck->isChecked(),
             menusOf(mainWindow).rememberSettingsAction->isChecked() && settings.contains("SkipIdentical=1"));
    // Putting the target into the field stores it (the Desktop default included).
    if (menusOf(mainWindow).rememberSettingsAction->isChecked())
        QCOMPARE(fx.setting("OutputFolder"), widgetsOf(mainWindow).targetFolderEdit->text());
    // The data folder is the program folder: an option is written to its settings.ini.
    QAction *autoClose = menusOf(mainWindow).autoCloseAction;
    // The state before the trigger differs from row to row. Reading isChecked() afterwards tells
    // whether 1 or 0 has to be in the file, and the second trigger turns the option back.
    autoClose->trigger();
    QCOMPARE(fx.setting("AutoClosePopup"), QString(autoClose->isChecked() ? "1" : "0"));
    autoClose->trigger();
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestMainWindow::startupRestore_binaryJobFileDoesNotCrash()
{
    MainWindowFixture fx;
    fx.placeWorker();
    QByteArray noise;
    // The noise is the same on each run. As 7919 is odd, any 256 values of i in a row give each
    // byte value once, so the 4096 bytes hold each of them 16 times, zero bytes and line breaks
    // included. The first three are 0, 239 and 222.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919) & 0xff);
    fx.writeFile("merge.txt", noise);
    MainWindow &mainWindow = fx.create();
    // How noise splits into rows is not fixed here; the test asks only that it is read, that rows
    // come of it and that no message follows.
    QVERIFY(entriesOf(mainWindow).size() > 0);
    fx.settle();
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestMainWindow::fifoInPlaceOfAFile_neverWaitedOn_data()
{
    QTest::addColumn<QString>("fifo"); // below the program folder, which is the data folder
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("starts");

    // The job still starts in this row: the FIFO in the place of merge.txt does not keep the
    // window from putting a job file there.
    QTest::newRow("merge.txt") << "merge.txt" << QByteArray("[Settings]\nOutputFolder=/t\n") << true;
    QTest::newRow("settings.ini") << "settings.ini" << QByteArray() << false;
    // Here the settings name the language file that is a FIFO, so the window comes upon it while
    // it is being built.
    QTest::newRow("language file") << "Languages/German.lang.txt"
                                   << QByteArray("[Settings]\nLanguageFile=German.lang.txt\n") << true;
    QTest::newRow("language codes") << "Languages/LanguageCodes.csv" << QByteArray("[Settings]\n") << true;
}

void TestMainWindow::fifoInPlaceOfAFile_neverWaitedOn()
{
    QFETCH(QString, fifo);
    QFETCH(QByteArray, settings);
    QFETCH(bool, starts);
    MainWindowFixture fx;
    fx.placeWorker();
    QVERIFY(QDir().mkpath(fx.folder + "Languages"));
    // A regular language file lies beside the FIFO, so the folder has something readable in it.
    // Its text for Merge would show in the last check if it were loaded.
    fx.writeFile("Languages/French.lang.txt", "\xEF\xBB\xBF{Merge}Fusionner\r\n");
    if (!settings.isEmpty())
        fx.writeFile("settings.ini", settings);
    // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a plain open would stop the window for good.
    QVERIFY(testsupport::makeFifo(fx.folder + fifo));
    // The watch has to exist before the window, since the files are read during its creation.
    testsupport::FifoWatch watch({fx.folder + fifo});

    MainWindow &mainWindow = fx.create();
    fx.settle();
    widgetsOf(mainWindow).targetFolderEdit->setText("/t");
    fx.addEntries(mainWindow, {"/a"});
    // Clears what the start and the setup may have reported, so that the count below is about the
    // press of the button alone.
    fx.dialogs.messages.clear();
    widgetsOf(mainWindow).mergeButton->click();

    QVERIFY2(watch.waitedOn().isEmpty(), qPrintable(watch.waitedOn().join(", ")));
    QCOMPARE(fx.shell.starts.size(), starts ? 1 : 0);
    // With no settings file to mark the job pending, the worker is not started, and the user is told.
    QCOMPARE(fx.dialogs.messages.size(), starts ? 0 : 1);
    QCOMPARE(translateText("Merge"), QString("Merge")); // no language was read from a FIFO
}

void TestMainWindow::programFolder_defaultsToTheExecutables()
{
    QTemporaryDir data;
    FakeDialogs dialogs;
    FakeShell shell;
    MainWindowContext context;
    // The context names a data folder but no program folder, which is the case under test. That is
    // also why the window is built by hand and not through the fixture.
    context.dataFolder = data.path();
    MainWindow mainWindow(context, dialogs, shell);
    menusOf(mainWindow).autoCloseAction->trigger();
    QVERIFY(QFile::exists(data.path() + "/settings.ini"));
    // The restart after Reset to Defaults starts the program of the program folder; its script
    // lies in the data folder.
    dialogs.messageAnswers << DialogButton::Yes;
    menusOf(mainWindow).resetToDefaultsAction->trigger();
    QFile script(data.path() + "/start.sh");
    QVERIFY(script.open(QIODevice::ReadOnly));
    // The path stands in single quotes so that the shell keeps blanks in it. The line break in
    // front makes the check cover a whole line, and endsWith makes it the last one.
    const QByteArray programLine = "\n'" + QCoreApplication::applicationDirPath().toUtf8() + "/quillmere'\n";
    QVERIFY2(script.readAll().endsWith(programLine), qPrintable(script.fileName()));
}

void TestMainWindow::language_loadedBeforeCaptionsWhateverRemember()
{
    MainWindowFixture fx;
    fx.placeWorker();
    QVERIFY(QDir().mkpath(fx.path("Languages")));
    // This is the translation file of the project itself, so the German captions compared below
    // have to change together with it. QFile::copy does not create folders, hence the mkpath
    // before it.
    QVERIFY(QFile::copy(QUILLMERE_SOURCE_DIR "/assets/Languages/German.lang.txt",
                        fx.path("Languages/German.lang.txt")));
    // Remember=0 turns the remembered options off, but the language is still applied.
    fx.writeFile("settings.ini", "[Settings]\nLanguageFile=German.lang.txt\nRemember=0\n");
    MainWindow &mainWindow = fx.create();
    // The ampersand that marks the shortcut letter is taken out, so the letter can move without
    // breaking this check.
    QCOMPARE(widgetsOf(mainWindow).mergeButton->text().remove(QLatin1Char('&')), QString::fromUtf8("ZU EINEM ORDNER ZUSAMMENFÜHREN"));
    QCOMPARE(menusOf(mainWindow).fileMenu->menuAction()->text(), QString("&Datei"));
    QCOMPARE(menusOf(mainWindow).settingsMenu->menuAction()->text(), QString("&Einstellungen"));
    QCOMPARE(widgetsOf(mainWindow).smallRemoveSelectedButton->accessibleName(), QString::fromUtf8("Ausgewählte entfernen"));
    QCOMPARE(widgetsOf(mainWindow).folderListView->model()->headerData(0, Qt::Horizontal).toString(), QString("Ordner"));
    // Each menu item has its own letter within the menu.
    QSet<QChar> letters;
    // Two items with the same letter would make that key ambiguous in the open menu. In "&Datei",
    // for example, the ampersand is at 0 and the letter at 1 is kept as d; lower case is used
    // because the keys ignore case.
    for (QAction *action : menusOf(mainWindow).settingsMenu->actions()) {
        if (action->isSeparator())
            continue;
        const qsizetype at = action->text().indexOf('&');
        QVERIFY(at >= 0);
        QVERIFY2(!letters.contains(action->text().at(at + 1).toLower()), qPrintable(action->text()));
        letters.insert(action->text().at(at + 1).toLower());
    }
    fx.settle();
}

void TestMainWindow::placementRestore_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("storedPosition");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("width");  // -1: the initial width
    QTest::addColumn<int>("height"); // -1: the initial height
    QTest::addColumn<bool>("maximized");

    QTest::newRow("nothing stored") << QByteArray() << false << QPoint() << -1 << -1 << false;
    // Half a position is no position: with Top missing, the window is centred as if nothing were
    // stored.
    QTest::newRow("only left") << QByteArray("[Settings]\nLeft=10\n") << false << QPoint() << -1 << -1 << false;
    QTest::newRow("stored placement") << QByteArray("[Settings]\nLeft=10\nTop=20\nWidth=520\nHeight=460\n") << true
                                      << QPoint(10, 20) << 520 << 460 << false;
    // Width and height are judged separately. The width fits no screen and falls back to the
    // initial one, while the stored height of 460 is kept.
    QTest::newRow("too wide, height fits") << QByteArray("[Settings]\nWidth=99999\nHeight=460\n") << false
                                           << QPoint() << -1 << 460 << false;
    // A position that would put the window where no screen is gets dropped, and the window is
    // centred.
    QTest::newRow("off every screen") << QByteArray("[Settings]\nLeft=90000\nTop=90000\n") << false << QPoint()
                                      << -1 << -1 << false;
    // Top lies 47 below the largest int, 2147483647, so adding a window height of more than 500
    // would overflow. The test for being on a screen has to reject this position without wrapping
    // round.
    QTest::newRow("past the largest coordinate") << QByteArray("[Settings]\nLeft=0\nTop=2147483600\n") << false
                                                 << QPoint() << -1 << -1 << false;
    // Both position keys are present, so a position counts as stored, and text that is no number
    // reads as 0. A width or height that cannot be read gives the initial size.
    QTest::newRow("garbage numbers") << QByteArray("[Settings]\nLeft=x\nTop=y\nWidth=wide\nHeight=\n") << true
                                     << QPoint(0, 0) << -1 << -1 << false;
    QTest::newRow("maximized") << QByteArray("[Settings]\nWindowState=Maximized\n") << false << QPoint() << -1 << -1
                               << true;
    // The state text is compared exactly, capital letter included, so this spelling leaves the
    // window normal.
    QTest::newRow("other state text") << QByteArray("[Settings]\nWindowState=maximized\n") << false << QPoint() << -1
                                      << -1 << false;
}

void TestMainWindow::placementRestore()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, storedPosition);
    QFETCH(int, width);
    QFETCH(int, height);
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", settings + "Remember=0\n"); // placement ignores Remember
    MainWindow &mainWindow = fx.create();

    // The initial size is 545 by 507 plus the menu bar, whose height depends on the font and is
    // therefore asked for and not written down.
    const QSize initial(545, 507 + mainWindow.menuWidget()->sizeHint().height());
    const QSize expected(width < 0 ? initial.width() : width, height < 0 ? initial.height() : height);
    // This holds for the maximized row too: the window has not been shown, so its state is a flag
    // so far and the size is still the normal one.
    QCOMPARE(mainWindow.size(), expected);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring uses the size after the restore and the area that panels leave free. With 800 free
    // pixels and a width of 545, the left edge is 127 from the start of that area, as the division
    // drops the half.
    const QPoint centred = available.topLeft() + QPoint((available.width() - expected.width()) / 2,
                                                        (available.height() - expected.height()) / 2);
    QFETCH(QPoint, position);
    QCOMPARE(mainWindow.pos(), storedPosition ? position : centred);
    QTEST(mainWindow.windowState().testFlag(Qt::WindowMaximized), "maximized");
}

void TestMainWindow::placementWrites_onSizeChangesOnly()
{
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nLeft=30\nTop=40\n");
    MainWindow &mainWindow = fx.create();
    // Setting the size and position during creation must not count as a change by the user, or a
    // first start would store them at once.
    QVERIFY(!fx.hasSetting("Width")); // creation alone writes nothing
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // The write follows a size event that the event loop delivers, so the test polls for it.
    QTRY_COMPARE(fx.setting("WindowState"), QString("Normal")); // the first size event
    QCOMPARE(fx.setting("Width"), QString::number(mainWindow.width()));

    mainWindow.move(50, 60);
    fx.settle();
    // settle() gave a delayed write the time to happen, so the old value means that there was
    // none.
    QCOMPARE(fx.setting("Left"), QString("30")); // a move alone writes nothing

    mainWindow.resize(500, 450);
    QTRY_COMPARE(fx.setting("Width"), QString("500"));
    QCOMPARE(fx.setting("Height"), QString("450"));
    // A size change stores the position as well, so the move to 50, 60 reaches the file only now.
    QCOMPARE(fx.setting("Left"), QString::number(mainWindow.pos().x()));
    QCOMPARE(fx.setting("Top"), QString::number(mainWindow.pos().y()));

    mainWindow.showMaximized();
    QTRY_COMPARE(fx.setting("WindowState"), QString("Maximized"));
    // If the maximized size were stored here, the window could not return to 500 by 450 after the
    // next start.
    QCOMPARE(fx.setting("Width"), QString("500")); // the normal placement stays
    QCOMPARE(fx.setting("Height"), QString("450"));
}

void TestMainWindow::optionToggles_writtenAtOnce()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    const MainWindowMenus &m = menusOf(mainWindow);
    // Keep Replaced Files is left out because it starts checked: the loop below expects the first
    // trigger to store 1 and the second to store 0.
    const QList<std::pair<QAction *, const char *>> toggles{
        {m.autoCloseAction, "AutoClosePopup"},
        {m.recognizeEnvironmentVariablesAction, "EnvironmentVariables"},
        {m.recognizeNetworkDrivesAction, "NetworkDrives"},
        {m.verifyAction, "Verify"},
        {m.smallButtonsAction, "SmallButtons"},
        {m.stayOnTopAction, "StayOnTop"}};
    for (const auto &[action, key] : toggles) {
        action->trigger();
        QCOMPARE(fx.setting(key), QString("1"));
        QVERIFY(action->isChecked());
        action->trigger();
        QCOMPARE(fx.setting(key), QString("0"));
    }
    // The check box under Existing Files is written the moment it changes, like the menu's items.
    QCheckBox *skipIdentical = widgetsOf(mainWindow).skipIdenticalCheck;
    // click() goes through the same signal as a click by the user, and the compare follows at
    // once, so the write cannot be put off until the window closes.
    skipIdentical->click();
    QCOMPARE(fx.setting("SkipIdentical"), QString("1"));
    skipIdentical->click();
    QCOMPARE(fx.setting("SkipIdentical"), QString("0"));
    // Remember off is written at once; options are still written afterwards.
    m.rememberSettingsAction->trigger();
    QCOMPARE(fx.setting("Remember"), QString("0"));
    m.smallButtonsAction->trigger();
    QCOMPARE(fx.setting("SmallButtons"), QString("1"));
    // ...but the next start shows none of them.
    fx.window.reset();
    // The second window reads the same settings.ini, which now holds SmallButtons=1 and
    // Remember=0. The second wins, so the big buttons show although the option is stored.
    MainWindow &again = fx.create();
    QVERIFY(!menusOf(again).rememberSettingsAction->isChecked());
    QVERIFY(!menusOf(again).smallButtonsAction->isChecked());
    QVERIFY(widgetsOf(again).smallAddButton->isHidden());
}

void TestMainWindow::targetField_writtenOnEveryChange()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    QLineEdit *edit = widgetsOf(mainWindow).targetFolderEdit;
    edit->clear();
    QCOMPARE(fx.setting("OutputFolder"), QString());
    // Asked for separately, because an empty value and a missing key must not be confused: after a
    // missing key the next start would put the Desktop folder into the field.
    QVERIFY(fx.hasSetting("OutputFolder"));
    // The characters arrive one at a time, and the field is not left in between, so the value has
    // to be stored without waiting for Enter or a change of focus.
    QTest::keyClicks(edit, "/ab");
    QCOMPARE(fx.setting("OutputFolder"), QString("/ab"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(fx.setting("OutputFolder"), QString("/a"));
}

void TestMainWindow::targetField_keepsOneLine_data()
{
    QTest::addColumn<bool>("stored"); // else pasted into the field
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");

    QTest::newRow("pasted, LF") << false << "/data/target\n/home/me/victim" << "/data/target";
    QTest::newRow("pasted, CR") << false << "/data/target\r/home/me/victim" << "/data/target";
    // The kept line is the first one with text, not simply the first: an empty line and a line of
    // two blanks come before it, and /x after it is dropped.
    QTest::newRow("pasted, blank lines first") << false << "\r\n  \n/data/target\r\n/x\r\n" << "/data/target";
    QTest::newRow("stored") << true << "/data/target\n/home/me/victim" << "/data/target";
}

// The job file has one entry to a line, so a target with a break in it would turn its second line
// into a source. The field therefore has to keep a single line however the text gets in, and the
// test follows it into settings.ini and the job file.
void TestMainWindow::targetField_keepsOneLine()
{
    QFETCH(bool, stored);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    MainWindowFixture fx;
    fx.placeWorker();
    if (stored) {
        QString escaped = text;
        // An ini value cannot hold a raw line break, so the two characters are written as escapes
        // and become real breaks when the value is read.
        escaped.replace("\n", "\\n").replace("\r", "\\r");
        fx.writeFile("settings.ini", "[Settings]\nAction=0\nOutputFolder=" + escaped.toUtf8() + "\n");
    }
    MainWindow &mainWindow = fx.create();
    fx.settle();
    QLineEdit *edit = widgetsOf(mainWindow).targetFolderEdit;
    if (!stored) {
        QGuiApplication::clipboard()->setText(text);
        edit->setFocus();
        edit->selectAll();
        // The paste takes the way of the keyboard and not setText(), so it passes through the
        // field's own handling. The text was selected first, so that it replaces the start value.
        QTest::keySequence(edit, QKeySequence::Paste);
    }
    QCOMPARE(edit->text(), kept);
    QCOMPARE(fx.setting("OutputFolder"), kept);
    fx.addEntries(mainWindow, {"/a"});
    widgetsOf(mainWindow).mergeButton->click();
    QVERIFY(fx.dialogs.messages.isEmpty());
    // Two lines and no third: the part after the break has not become a source.
    QCOMPARE(fx.readFile("merge.txt"), jobBytes({"OutputFolder:" + kept, "/a"}));
    QCOMPARE(fx.shell.starts.size(), 1);
}

void TestMainWindow::mergeButton_lineBreakStartsNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("recognize"); // "Recognize Environment Variables"
    QTest::addColumn<QString>("named");  // empty: the job starts

    QTest::newRow("variable in the target") << "%QUILLMERE_TEST_BREAK%" << "/a" << true << "%QUILLMERE_TEST_BREAK%";
    // The entry writes the variable in small letters and the message names it in capitals: the
    // lookup ignores case and the warning uses the variable's own name.
    QTest::newRow("variable in an entry") << "/t" << "%quillmere_test_break%/sub" << true << "%QUILLMERE_TEST_BREAK%";
    // Not recognized, the reference is only text and stays one line.
    QTest::newRow("recognition off") << "/t" << "%quillmere_test_break%/sub" << false << QString();
}

void TestMainWindow::mergeButton_lineBreakStartsNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, entry);
    QFETCH(bool, recognize);
    QFETCH(QString, named);
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nAction=0\n");
    // A real folder whose name holds a line break, the rest of it naming another real folder.
    const QString victim = fx.root.path() + "/victim";
    // The victim's path is absolute, so the name breaks into two lines that are both real folders.
    // Written to a job file, the second line would be an entry nobody chose.
    const QString odd = fx.root.path() + "/data\n" + victim;
    QVERIFY(QDir().mkpath(odd));
    QVERIFY(QDir().mkpath(victim));
    qputenv("QUILLMERE_TEST_BREAK", odd.toUtf8());
    // The guard removes the variable on each way out, including the return in the middle and a
    // failed check, so it cannot reach later tests.
    auto restore = qScopeGuard([] { qunsetenv("QUILLMERE_TEST_BREAK"); });
    MainWindow &mainWindow = fx.create(featureContext());
    fx.settle();
    if (recognize)
        menusOf(mainWindow).recognizeEnvironmentVariablesAction->trigger();
    QCOMPARE(menusOf(mainWindow).recognizeEnvironmentVariablesAction->isChecked(), recognize);
    widgetsOf(mainWindow).targetFolderEdit->setText(target);
    fx.addEntries(mainWindow, {entry});
    fx.dialogs.messages.clear();
    // With the old job file gone, a missing file after the press proves that nothing was written.
    QFile::remove(fx.path("merge.txt"));

    widgetsOf(mainWindow).mergeButton->click();

    // With recognition off the reference goes into the job file as it stands, and that one job
    // starts.
    if (named.isEmpty()) {
        QVERIFY(fx.dialogs.messages.isEmpty());
        QCOMPARE(fx.readFile("merge.txt"), jobBytes({"OutputFolder:" + target, entry}));
        QCOMPARE(fx.shell.starts.size(), 1);
        return;
    }
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].kind, MessageKind::Warning);
    QCOMPARE(fx.dialogs.messages[0].message,
             translateText("The job file was not written because this contains a line break:") + "\n\n" + named);
    QVERIFY(fx.shell.starts.isEmpty());
    QVERIFY(!QFile::exists(fx.path("merge.txt")));
    // The value is still the one written at the start, so the refused job was not marked as
    // pending either.
    QCOMPARE(fx.setting("Action"), QString("0"));
}

void TestMainWindow::mergeButton_validation_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("noWarning");
    QTest::addColumn<QString>("warning"); // empty: none shown

    QTest::newRow("blank target") << "  \t " << QStringList{"/a"} << false << "Target folder is not defined!";
    QTest::newRow("empty list") << "/t" << QStringList() << false << "Please add folders!";
    // An empty warning does not mean that the job runs: the test expects no job file and no
    // started worker in all four rows.
    QTest::newRow("blank target, no warnings") << " " << QStringList{"/a"} << true << QString();
    QTest::newRow("empty list, no warnings") << "/t" << QStringList() << true << QString();
}

void TestMainWindow::mergeButton_validation()
{
    QFETCH(QString, target);
    QFETCH(QStringList, entries);
    QFETCH(bool, noWarning);
    QFETCH(QString, warning);
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nAction=0\n");
    MainWindow &mainWindow = fx.create();
    fx.settle();
    mainWindow.show();
    // The test looks at the focus later, and QApplication::focusWidget() gives a widget only while
    // one of the program's windows is active.
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    widgetsOf(mainWindow).targetFolderEdit->setText(target);
    if (noWarning) {
        // Only an operation file asks for silence; its sources replace the list.
        QByteArray job("[SETTINGS]\nNo Warning\n[SOURCE]\n");
        for (const QString &entry : entries)
            job += entry.toUtf8() + "\n";
        // The job has no [TARGET] section, so the target put into the field just before stays.
        fx.loadOperationFile(mainWindow, job);
    } else {
        fx.addEntries(mainWindow, entries);
    }
    QFile::remove(fx.path("merge.txt"));

    QTest::mouseClick(widgetsOf(mainWindow).mergeButton, Qt::LeftButton);

    // The press trims the field on screen too: two blanks, a tab and a blank become an empty text,
    // while /t stays as it was.
    QCOMPARE(widgetsOf(mainWindow).targetFolderEdit->text(), target.trimmed());
    if (warning.isEmpty()) {
        QVERIFY(fx.dialogs.messages.isEmpty());
    } else {
        QCOMPARE(fx.dialogs.messages.size(), 1);
        QCOMPARE(fx.dialogs.messages[0].message, warning);
        QCOMPARE(fx.dialogs.messages[0].title, QString("Warning"));
        QCOMPARE(fx.dialogs.messages[0].captions, QStringList{"OK"});
        QCOMPARE(fx.dialogs.messages[0].kind, MessageKind::Warning);
    }
    // The focus moves to the browse button, where the user can name a folder at once. This also
    // happens when the warning is silenced.
    if (target.trimmed().isEmpty())
        QCOMPARE(QApplication::focusWidget(), widgetsOf(mainWindow).browseButton);
    QVERIFY(!QFile::exists(fx.path("merge.txt")));
    // No worker would pick up a pending mark left here, so the refusal has to come before Action
    // is written.
    QCOMPARE(fx.setting("Action"), QString("0"));
    QVERIFY(fx.shell.starts.isEmpty());
}

void TestMainWindow::mergeButton_optionWords_data()
{
    // Radio buttons to click, and the Settings items "autoclose" and "keepreplaced" to toggle.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("words");

    // Copying and merging into the root are the cases without a word, so the initial state passes
    // just the other two.
    QTest::newRow("initial") << QStringList() << QStringList{"createnumberedcopy", "keepreplaced"};
    // The words have an order of their own, whatever the order of the clicks:
    // preserveOriginalRadio is clicked before preserveStructureRadio, but its word comes after the
    // other one.
    QTest::newRow("all") << QStringList{"autoclose", "moveRadio", "preserveOriginalRadio", "preserveStructureRadio"}
                         << QStringList{"autoclose", "move", "preservefolderstructure", "preserveoriginalfile",
                                        "keepreplaced"};
    // Overwriting has no word: it is what remains when neither createnumberedcopy nor
    // preserveoriginalfile is passed.
    QTest::newRow("overwrite") << QStringList{"overwriteRadio"} << QStringList{"keepreplaced"};
    QTest::newRow("overwrite, replaced files not kept")
        << QStringList{"overwriteRadio", "keepreplaced"} << QStringList();
    // The verify item is toggled first and its word still comes after skipidentical, with
    // keepreplaced at the end.
    QTest::newRow("skip identical and verify, last")
        << QStringList{"verify", "skipIdenticalCheck", "moveRadio"}
        << QStringList{"move", "createnumberedcopy", "skipidentical", "verify", "keepreplaced"};
    QTest::newRow("skip identical with the structure kept")
        << QStringList{"preserveStructureRadio", "skipIdenticalCheck"}
        << QStringList{"preservefolderstructure", "createnumberedcopy", "skipidentical", "keepreplaced"};
    // Chosen before the structure greyed the group: still passed on.
    QTest::newRow("greyed choice kept") << QStringList{"preserveOriginalRadio", "preserveStructureRadio"}
                                        << QStringList{"preservefolderstructure", "preserveoriginalfile",
                                                       "keepreplaced"};
}

void TestMainWindow::mergeButton_optionWords()
{
    QFETCH(QStringList, clicks);
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    widgetsOf(mainWindow).targetFolderEdit->setText("/t");
    fx.addEntries(mainWindow, {"/a"});
    // The three short names stand for menu items. Any other name has to be the object name of a
    // button in the window.
    for (const QString &name : clicks) {
        if (name == "autoclose")
            menusOf(mainWindow).autoCloseAction->trigger();
        else if (name == "verify")
            menusOf(mainWindow).verifyAction->trigger();
        else if (name == "keepreplaced")
            menusOf(mainWindow).keepReplacedFilesAction->trigger();
        else
            mainWindow.findChild<QAbstractButton *>(name)->click();
    }
    widgetsOf(mainWindow).mergeButton->click();
    QCOMPARE(fx.shell.starts.size(), 1);
    // The worker is started by its full path in the program folder, so a program of the same name
    // elsewhere on the search path is not taken.
    QCOMPARE(fx.shell.starts[0].program, fx.path("merge"));
    QTEST(fx.shell.starts[0].arguments, "words");
    QCOMPARE(fx.shell.starts[0].workingFolder, fx.folder); // the data folder
}

void TestMainWindow::mergeButton_jobFileBytesAndRecognitions()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindowContext context;
    // The two replacements leave different traces: this one changes text within the lines and the
    // next one appends a line. The result shows that both ran, and on which lines.
    context.recognitions.environmentVariables = [](const QStringList &lines) {
        QStringList out = lines;
        out.replaceInStrings("%X%", "/x");
        return out;
    };
    context.recognitions.networkDrives = [](const QStringList &lines) {
        return lines + QStringList{"net"};
    };
    MainWindow &mainWindow = fx.create(std::move(context));
    widgetsOf(mainWindow).targetFolderEdit->setText(" %X%/t\t");
    // The entries cover a variable, a letter outside ASCII together with a blank, and an empty
    // row.
    fx.addEntries(mainWindow, {"%X%/a", QString::fromUtf8("/ü b"), ""});
    widgetsOf(mainWindow).mergeButton->click();
    // Without the recognitions: the target trimmed, entries as they stand, the empty one left out.
    QCOMPARE(fx.readFile("merge.txt"), jobBytes({"OutputFolder:%X%/t", "%X%/a", QString::fromUtf8("/ü b")}));

    // With both turned on, the target line is rewritten like the entries: OutputFolder:%X%/t
    // becomes OutputFolder:/x/t.
    menusOf(mainWindow).recognizeEnvironmentVariablesAction->trigger();
    menusOf(mainWindow).recognizeNetworkDrivesAction->trigger();
    widgetsOf(mainWindow).mergeButton->click();
    QCOMPARE(fx.readFile("merge.txt"),
             jobBytes({"OutputFolder:/x/t", "/x/a", QString::fromUtf8("/ü b"), "net"}));
    // The list on screen keeps its entries.
    QCOMPARE(entriesOf(mainWindow).at(0), QString("%X%/a"));
}

void TestMainWindow::mergeButton_actionWrittenBeforeStart()
{
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nAction=0\n");
    MainWindow &mainWindow = fx.create();
    widgetsOf(mainWindow).targetFolderEdit->setText("/t");
    fx.addEntries(mainWindow, {"/a"});
    QString actionAtStart;
    QByteArray jobAtStart;
    // The hook runs within the start call, so it sees the files as the worker would find them.
    // Reading them after the click could not tell whether they were written before or after the
    // start.
    fx.shell.onStart = [&] {
        actionAtStart = fx.setting("Action");
        jobAtStart = fx.readFile("merge.txt");
    };
    widgetsOf(mainWindow).mergeButton->click();
    // The stored 0 has become 1 by the time of the start. A worker started earlier could still
    // read the old value.
    QCOMPARE(actionAtStart, QString("1"));
    QCOMPARE(jobAtStart, jobBytes({"OutputFolder:/t", "/a"}));
    // A second press starts a second worker.
    widgetsOf(mainWindow).mergeButton->click();
    QCOMPARE(fx.shell.starts.size(), 2);
}

void TestMainWindow::mergeButton_unwritableFileStartsNothing_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("message");
    QTest::newRow("job file") << "merge.txt" << "The job file could not be written:";
    QTest::newRow("settings file") << "settings.ini" << "The settings file could not be written:";
}

void TestMainWindow::mergeButton_unwritableFileStartsNothing()
{
    QFETCH(QString, blocked);
    QFETCH(QString, message);
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    fx.settle();
    // The target is set while settings.ini can still be written, because each change of the field
    // is stored at once. The message counted below then comes from the press.
    widgetsOf(mainWindow).targetFolderEdit->setText("/t");
    fx.addEntries(mainWindow, {"/a"});
    // A folder in the file's place cannot be replaced by a file, whoever runs the test.
    QFile::remove(fx.folder + blocked);
    QVERIFY(QDir().mkdir(fx.folder + blocked));
    widgetsOf(mainWindow).mergeButton->click();
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY2(fx.dialogs.messages[0].message.startsWith(message), qPrintable(fx.dialogs.messages[0].message));
    // Either file is enough to stop the job: without the job file there is nothing to do, and
    // without the settings the job cannot be marked as pending.
    QVERIFY(fx.shell.starts.isEmpty());
}

void TestMainWindow::dataFolder_perUserWhenProgramFolderIsNotWritable()
{
    MainWindowFixture fx;
    fx.placeWorker();
    // A settings.ini of someone else's beside the program, in a folder nobody may write to.
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=/theirs\n");
    testsupport::MountGuard mounts;
    // A read-only mount also stops root, who could write in spite of the permission bits. Where
    // the mount is not allowed, the test is skipped.
    if (!mounts.bindReadOnly(fx.folder, fx.folder))
        QSKIP(qPrintable(mounts.error));
    MainWindowContext context;
    // The base for the per-user folder points into the fixture's own folder, so the test does not
    // touch the settings of whoever runs it.
    context.configBase = fx.root.path() + "/config";
    MainWindow &mainWindow = fx.create(std::move(context));
    const QString perUser = fx.root.path() + "/config/KESTRIN/Quillmere/";
    QVERIFY(QFile::exists(perUser + "settings.ini")); // the target field's start value is written there
    // Once the data folder has moved, the settings.ini beside the program is not read either, so
    // somebody else's target does not appear in the field.
    QVERIFY(widgetsOf(mainWindow).targetFolderEdit->text() != "/theirs");
    widgetsOf(mainWindow).targetFolderEdit->setText("/t");
    fx.addEntries(mainWindow, {"/a"});
    widgetsOf(mainWindow).mergeButton->click();
    QVERIFY(QFile::exists(perUser + "merge.txt"));
    QVERIFY(QFile::exists(perUser + "settings.ini"));
    // The job file and the settings go to the same per-user folder; nothing is tried beside the
    // program.
    QVERIFY(!QFile::exists(fx.path("merge.txt")));
    QCOMPARE(fx.shell.starts.size(), 1);
}

void TestMainWindow::mergeButton_failedStartIsReported()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    fx.settle();
    // Changed after creation, so that the failure concerns the worker and nothing that happens
    // while the window is built.
    fx.shell.startSucceeds = false;
    widgetsOf(mainWindow).targetFolderEdit->setText("/t");
    fx.addEntries(mainWindow, {"/a"});
    widgetsOf(mainWindow).mergeButton->click();
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QVERIFY(fx.dialogs.messages[0].message.contains(fx.path("merge")));
    // The busy cursor has to be taken back when the start fails too, or it would stay over the
    // whole program.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestMainWindow::requiredFiles_warning_data()
{
    QTest::addColumn<QByteArray>("worker"); // empty: no file
    QTest::addColumn<bool>("runnable");
    QTest::addColumn<bool>("warned");
    QTest::newRow("missing") << QByteArray() << false << true;
    // The file exists but has no execute permission. The program could not start it, so it counts
    // as missing and gives the same message.
    QTest::newRow("not runnable") << QByteArray("#!/bin/sh\n") << false << true;
    QTest::newRow("present") << QByteArray("#!/bin/sh\n") << true << false;
}

void TestMainWindow::requiredFiles_warning()
{
    QFETCH(QByteArray, worker);
    QFETCH(bool, runnable);
    QFETCH(bool, warned);
    MainWindowFixture fx;
    if (!worker.isEmpty())
        fx.writeFile("merge", worker);
    // placeWorker() puts a runnable worker in the place of the plain file written before.
    if (runnable)
        fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    QVERIFY(fx.dialogs.messages.isEmpty()); // not during creation: once messages are handled
    fx.settle();
    QCOMPARE(fx.dialogs.messages.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(fx.dialogs.messages[0].message,
                 QString("A required file is missing:\n\nmerge\n\nPlease reinstall the software."));
        QCOMPARE(fx.dialogs.messages[0].title, QString("Warning"));
    }
    // The warning does not lock the window: lists and settings can still be used without the
    // worker.
    QVERIFY(mainWindow.isEnabled());
}

void TestMainWindow::resetToDefaults_yesRemovesFilesAndRestarts()
{
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nSmallButtons=1\nLanguageFile=German.lang.txt\n");
    fx.writeFile("merge.txt", "OutputFolder:/t\r\n/a\r\n");
    // A bystander in the same folder: the reset removes the program's own two files and not the
    // folder's contents.
    fx.writeFile("other.txt", "kept");
    MainWindow &mainWindow = fx.create();
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    fx.dialogs.messageAnswers << DialogButton::Yes;
    menusOf(mainWindow).resetToDefaultsAction->trigger();

    QCOMPARE(fx.dialogs.messages.size(), 1);
    const MessageRequest &question = fx.dialogs.messages[0];
    QCOMPARE(question.message, QString("Restart Application?"));
    QCOMPARE(question.title, QString("Confirmation"));
    QCOMPARE(question.kind, MessageKind::Confirmation);
    QCOMPARE(question.buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::No}));
    QCOMPARE(question.captions, (QStringList{"Yes", "No"}));
    QVERIFY(!QFile::exists(fx.path("settings.ini")));
    QVERIFY(!QFile::exists(fx.path("merge.txt")));
    QVERIFY(QFile::exists(fx.path("other.txt")));
    // The pause of one second gives the running program time to end before the script starts it
    // again. The quotes keep a path with blanks in one piece.
    QCOMPARE(fx.readFile("start.sh"), "#!/bin/sh\nsleep 1\n'" + fx.path("quillmere").toUtf8() + "'\n");
    QCOMPARE(fx.shell.restartScripts, QStringList{fx.path("start.sh")});
    // The program is asked to end once, after the script has been handed over.
    QCOMPARE(fx.shell.endRequests, 1);
    // Nothing writes the settings any more, not even a size change on the way out.
    mainWindow.resize(300, 300);
    fx.settle();
    QVERIFY(!QFile::exists(fx.path("settings.ini")));
    mainWindow.close();
    // Closing at the end of a restart counts as an exit, so open workers are not asked to close.
    QCOMPARE(fx.shell.closeRequests, 0);
}

void TestMainWindow::resetToDefaults_noKeepsEverythingAndRestoresStayOnTop()
{
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nStayOnTop=1\n");
    fx.writeFile("merge.txt", "OutputFolder:/t\r\n/a\r\n");
    MainWindow &mainWindow = fx.create();
    fx.dialogs.messageAnswers << DialogButton::No;
    menusOf(mainWindow).resetToDefaultsAction->trigger();
    QVERIFY(QFile::exists(fx.path("merge.txt")));
    // The option is switched off while the question is open, so this 1 has been written back and
    // not merely left alone.
    QCOMPARE(fx.setting("StayOnTop"), QString("1"));
    QVERIFY(menusOf(mainWindow).stayOnTopAction->isChecked());
    QVERIFY(fx.shell.restartScripts.isEmpty());
    QCOMPARE(fx.shell.endRequests, 0);
}

void TestMainWindow::resetToDefaults_undeletableFileWarnsAndDoesNotRestart()
{
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nStayOnTop=1\n");
    // A folder where merge.txt should be cannot be deleted as a file.
    QVERIFY(QDir().mkpath(fx.path("merge.txt") + "/inside"));
    MainWindow &mainWindow = fx.create();
    // Two answers are needed: Yes for the question, then OK for the warning that follows it.
    fx.dialogs.messageAnswers << DialogButton::Yes << DialogButton::OK;
    menusOf(mainWindow).resetToDefaultsAction->trigger();
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QCOMPARE(fx.dialogs.messages[1].title, QString("Warning"));
    QVERIFY(fx.dialogs.messages[1].message.startsWith("The file could not be deleted:\n\n" + fx.path("merge.txt")));
    // Restarting now would bring back part of the old state, so a failed deletion ends the reset.
    QVERIFY(fx.shell.restartScripts.isEmpty());
    QCOMPARE(fx.shell.endRequests, 0);
    // The window stays in use, so Stay on Top has to come back just as it does after No.
    QVERIFY(menusOf(mainWindow).stayOnTopAction->isChecked());
}

void TestMainWindow::stayOnTopSuspension_aroundModalWindow()
{
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", "[Settings]\nStayOnTop=1\n");
    MainWindow &mainWindow = fx.create();
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QVERIFY(mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    QString storedWhileOpen;
    // Starts as true, so the check below also fails if the hook is never called.
    bool topmostWhileOpen = true;
    // The hook runs while the message counts as open. Before and after it the option is back on,
    // so the suspension can be seen only from here.
    fx.dialogs.onMessage = [&](const MessageRequest &) {
        storedWhileOpen = fx.setting("StayOnTop");
        topmostWhileOpen = mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    fx.dialogs.messageAnswers << DialogButton::No;
    menusOf(mainWindow).resetToDefaultsAction->trigger();
    QCOMPARE(storedWhileOpen, QString("0"));
    QVERIFY(!topmostWhileOpen);
    QCOMPARE(fx.setting("StayOnTop"), QString("1"));
    QVERIFY(mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing the window flags hides a Qt window, so it has to be shown again each time the
    // option is suspended and restored.
    QVERIFY(mainWindow.isVisible()); // shown again in place

    // A folder picker is a modal window too.
    QStringList storedWhilePicking;
    fx.dialogs.onFolderPick = [&](const FolderPickRequest &) { storedWhilePicking << fx.setting("StayOnTop"); };
    menusOf(mainWindow).addFoldersAction->trigger();
    QCOMPARE(storedWhilePicking, QStringList{"0"});
    QCOMPARE(fx.setting("StayOnTop"), QString("1"));
    // Without Stay on Top the suspension changes nothing.
    menusOf(mainWindow).stayOnTopAction->trigger();
    menusOf(mainWindow).addFoldersAction->trigger();
    // The second 0 is the real setting this time. What matters is the next check: a restore that
    // wrote 1 without looking at the earlier state would turn the option on.
    QCOMPARE(storedWhilePicking, (QStringList{"0", "0"}));
    QCOMPARE(fx.setting("StayOnTop"), QString("0"));
    QVERIFY(!mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestMainWindow::closeSendsCloseRequest_exitDoesNot()
{
    {
        MainWindowFixture fx;
        fx.placeWorker();
        MainWindow &mainWindow = fx.create();
        mainWindow.show();
        mainWindow.close();
        // Closing the window with its own close button is meant for the workers too, so the
        // request goes out once. The program itself is not told to end.
        QCOMPARE(fx.shell.closeRequests, 1);
        QCOMPARE(fx.shell.endRequests, 0);
    }
    {
        MainWindowFixture fx;
        fx.placeWorker();
        MainWindow &mainWindow = fx.create();
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        // The key needs an active window, hence the wait before it. The shell is a fake, so the
        // request to end is counted and the window stays open for the second key.
        QTest::keyClick(&mainWindow, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(fx.shell.endRequests, 1);
        QTest::keyClick(&mainWindow, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(fx.shell.endRequests, 2);
        mainWindow.close(); // what ending the event loop does to the window
        // The count stays at zero because an exit was requested before the window closed.
        QCOMPARE(fx.shell.closeRequests, 0);
    }
}

void TestMainWindow::mergeType_greysExistingFiles()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    const MainWindowWidgets &w = widgetsOf(mainWindow);
    // Overwrite is chosen first, because the next click disables the button.
    w.overwriteRadio->click();
    w.preserveStructureRadio->click();
    for (QWidget *control : {static_cast<QWidget *>(w.existingFilesLabel),
                             static_cast<QWidget *>(w.preserveOriginalRadio),
                             static_cast<QWidget *>(w.numberedCopyRadio), static_cast<QWidget *>(w.overwriteRadio)})
        QVERIFY(!control->isEnabled());
    // The greyed group keeps its choice, and the merge still passes it on to the worker.
    QVERIFY(w.overwriteRadio->isChecked());
    // A tree copy compares its clashes too: that choice stays open.
    QVERIFY(w.skipIdenticalCheck->isEnabled());
    // Set from code, as an operation file does, the group follows too.
    w.intoRootRadio->setChecked(true);
    QVERIFY(w.existingFilesLabel->isEnabled());
    QVERIFY(w.overwriteRadio->isEnabled());
    // Going back to the root brings the earlier choice back without a new click.
    QVERIFY(w.overwriteRadio->isChecked());
    // The second change from code goes the other way, so both directions follow the state of the
    // button and not just a click.
    w.preserveStructureRadio->setChecked(true);
    QVERIFY(!w.preserveOriginalRadio->isEnabled());
}

void TestMainWindow::browseAndOpenTarget()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    const MainWindowWidgets &w = widgetsOf(mainWindow);
    w.targetFolderEdit->setText("/typed");
    // Set to something other than the typed target, so that the picker's start folder shows which
    // of the two it uses.
    fx.setLastFolder(mainWindow, "/elsewhere");

    w.browseButton->click(); // cancelled
    QCOMPARE(fx.dialogs.folderRequests.size(), 1);
    QCOMPARE(fx.dialogs.folderRequests[0].title, QString("Select folder:"));
    QCOMPARE(fx.dialogs.folderRequests[0].acceptLabel, QString("Select"));
    QCOMPARE(fx.dialogs.folderRequests[0].startFolder, QString("/typed"));
    QVERIFY(!fx.dialogs.folderRequests[0].multiple);
    QCOMPARE(w.targetFolderEdit->text(), QString("/typed"));
    // The last folder has followed the typed target although the picker was cancelled.
    QCOMPARE(fx.lastFolder(mainWindow), QString("/typed"));

    fx.dialogs.folderAnswers << QStringList{fx.folder + "picked"};
    w.browseButton->click();
    QCOMPARE(w.targetFolderEdit->text(), fx.folder + "picked");
    QCOMPARE(fx.lastFolder(mainWindow), fx.folder + "picked");
    // The picked folder goes through the same change handling as typed text, so it is stored
    // without a further step.
    QCOMPARE(fx.setting("OutputFolder"), fx.folder + "picked");

    // The open button: a missing or empty target only beeps.
    w.openTargetButton->click();
    w.targetFolderEdit->clear();
    w.openTargetButton->click();
    QCOMPARE(fx.shell.beeps, 2);
    QVERIFY(fx.shell.shownItems.isEmpty());
    // The folder exists, so it is shown and the number of beeps stays at two.
    w.targetFolderEdit->setText(fx.folder);
    w.openTargetButton->click();
    QCOMPARE(fx.shell.shownItems, QStringList{fx.folder});
    QCOMPARE(fx.shell.beeps, 2);
}

void TestMainWindow::onlineHelp_opensProductPage()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    QTest::keyClick(&mainWindow, Qt::Key_F1);
    QCOMPARE(fx.shell.webPages.size(), 1);
    // The end and the scheme of the address are compared, which leaves its host free to change.
    // https is required because the shell opens it in a browser.
    QVERIFY(fx.shell.webPages[0].toString().endsWith("/help/quillmere/"));
    QCOMPARE(fx.shell.webPages[0].scheme(), QString("https"));
}

void TestMainWindow::smallButtons_switchLayout()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    const MainWindowWidgets &w = widgetsOf(mainWindow);
    // Measured while the big buttons show; after the switch this value is gone.
    const int largeRow = w.listButtonRow->height();
    menusOf(mainWindow).smallButtonsAction->trigger();
    for (QWidget *small : {static_cast<QWidget *>(w.smallAddButton),
                           static_cast<QWidget *>(w.smallRemoveSelectedButton),
                           static_cast<QWidget *>(w.smallRemoveAllButton), static_cast<QWidget *>(w.smallLoadButton),
                           static_cast<QWidget *>(w.smallSaveAsButton)})
        QVERIFY(small->isVisible());
    // The two sets take turns in the same row, so showing one has to hide the other.
    QVERIFY(!w.addButton->isVisible());
    // The button height follows the resolution and the 4 pixels around it do not. At LayoutDpi the
    // row is 30 high here and 34 with the big buttons; at twice that resolution it is 56 and 64.
    QCOMPARE(w.listButtonRow->height(), mulDiv(26, mainWindow.logicalDpiY(), LayoutDpi) + 4);
    QCOMPARE(largeRow, mulDiv(30, mainWindow.logicalDpiY(), LayoutDpi) + 4);
    // The second trigger checks the way back, since the same row has to bring back the big set.
    menusOf(mainWindow).smallButtonsAction->trigger();
    QVERIFY(w.saveButton->isVisible());
    QVERIFY(!w.smallSaveAsButton->isVisible());
}

void TestMainWindow::keyboard_tabLeavesTheListAndEveryControlIsNamed_data()
{
    QTest::addColumn<QByteArray>("settings");
    // Each layout hides the other's buttons, so the chain of Tab stops differs and both have to be
    // walked.
    QTest::newRow("big buttons") << QByteArray("[Settings]\n");
    QTest::newRow("small buttons") << QByteArray("[Settings]\nSmallButtons=1\n");
}

void TestMainWindow::keyboard_tabLeavesTheListAndEveryControlIsNamed()
{
    QFETCH(QByteArray, settings);
    MainWindowFixture fx;
    fx.placeWorker();
    fx.writeFile("settings.ini", settings);
    // Rows in the list are what used to trap Tab inside it.
    fx.writeFile("merge.txt", jobBytes({"OutputFolder:/t", "/a", "/b"}));
    MainWindow &mainWindow = fx.create();
    // Makes sure that the list really has rows, as the walk would prove nothing about an empty
    // one.
    QVERIFY(mainWindow.findChild<QTableView *>("folderListView")->model()->rowCount() > 0);

    const testsupport::TabWalk walk = testsupport::walkTabChain(&mainWindow);
    // The walk has to return to its start; one that does not is stuck somewhere, and the visited
    // names in the message show where.
    QVERIFY2(walk.cameBack, qPrintable(walk.visited.join(", ")));
    // Coming back is not enough: a control the chain leaves out could not be reached without a
    // mouse.
    QVERIFY2(walk.unreached.isEmpty(), qPrintable(walk.unreached.join(", ")));
    QVERIFY(walk.visited.contains("folderListView"));
    const QStringList unnamed = testsupport::unnamedControls(&mainWindow);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

void TestMainWindow::controls_namedAndAccessible()
{
    MainWindowFixture fx;
    fx.placeWorker();
    MainWindow &mainWindow = fx.create();
    // Tests and style rules find a control by its object name, while a screen reader speaks its
    // accessible name. Both belong to the window's interface, so renaming one here means changing
    // it in the window as well.
    const QStringList controls{"folderListView", "addButton", "removeButton", "loadButton", "saveButton",
                               "smallAddButton", "smallRemoveSelectedButton", "smallRemoveAllButton", "smallLoadButton",
                               "smallSaveAsButton", "copyRadio", "moveRadio", "intoRootRadio", "preserveStructureRadio",
                               "preserveOriginalRadio", "numberedCopyRadio", "overwriteRadio", "skipIdenticalCheck",
                               "targetFolderEdit", "openTargetButton", "browseButton", "mergeButton"};
    for (const QString &name : controls) {
        auto *widget = mainWindow.findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(name));
    }
    QCOMPARE(mainWindow.findChild<QWidget *>("folderListView")->accessibleName(), QString("Folders"));
    QCOMPARE(widgetsOf(mainWindow).smallRemoveSelectedButton->accessibleName(), QString("Remove Selected"));
    QCOMPARE(widgetsOf(mainWindow).mergeButton->text().remove(QLatin1Char('&')), QString("QUILLMERE INTO ONE"));
    const QStringList actions{"clearAction", "loadListAction", "saveListAsAction", "loadOperationFileAction",
                              "saveOperationFileAction", "saveOperationFileAsAction", "exitAction", "autoCloseAction",
                              "recognizeEnvironmentVariablesAction", "recognizeNetworkDrivesAction", "verifyAction",
                              "smallButtonsAction", "stayOnTopAction", "rememberSettingsAction",
                              "resetToDefaultsAction", "onlineHelpAction", "updateNotificationsAction",
                              "languageAction", "sendFeedbackAction", "aboutAction", "openFolderLocationAction",
                              "copyAllAction", "pasteAction", "addFoldersAction", "addSubfoldersAction",
                              "addRecursiveSubfoldersAction", "removeSelectedAction", "removeAllAction"};
    // Only the existence of each action is checked here; the loop names the missing one if an
    // entry is lost.
    for (const QString &name : actions)
        QVERIFY2(mainWindow.findChild<QAction *>(name), qPrintable(name));
    // The desktops' standard keys beside the window's own Ctrl+W.
    QCOMPARE(menusOf(mainWindow).exitAction->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q)}));
    QCOMPARE(menusOf(mainWindow).loadListAction->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(menusOf(mainWindow).saveListAsAction->shortcut(), QKeySequence(QKeySequence::Save));
    // The item shows as on but cannot be changed, so it has to be checked and disabled at the same
    // time.
    QVERIFY(menusOf(mainWindow).updateNotificationsAction->isChecked());
    QVERIFY(!menusOf(mainWindow).updateNotificationsAction->isEnabled());
    QCOMPARE(menusOf(mainWindow).fileMenu->menuAction()->text(), QString("&File"));
    // The list: report style, whole rows, several at once, not editable, the column caption.
    QTableView *list = widgetsOf(mainWindow).folderListView;
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The rows are changed by commands and not by typing, so neither a key nor a double click may
    // open an editor.
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(list->showGrid());
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QString("Folders"));
}

void TestMainWindow::platformShell_refusesOtherSchemesAndKeepsArgumentsApart()
{
    // The four cases are a local file, a script, a plain path without any scheme, and a network
    // scheme other than the web's. Each has to be refused before anything is opened.
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://host/x"})
        QVERIFY2(!platform::openWebPage(QUrl(QString::fromLatin1(address))), address);

    QTemporaryDir folder;
    const QString out = folder.path() + "/args.txt";
    // In sh -c the first argument after the script is $0, here the output file, and the rest are
    // "$@". printf repeats its format for each of them, so the bar after each value shows where
    // one argument ends. The blank, the semicolon and $HOME must arrive as text, and the empty
    // argument must not get lost.
    QVERIFY(platform::startDetached("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "c;d", "$HOME", ""}));
    // Gives an empty array until the file can be read, so the check below can call it again and
    // again.
    const auto written = [&] {
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The process runs on its own after the start, so its output is polled for. The two bars at
    // the end are the one after $HOME and the one after the empty argument.
    QTRY_COMPARE(written(), QByteArray("a b|c;d|$HOME||"));
    QString error;
    // A program that does not exist has to be reported by the call itself, since a detached
    // process gives no later sign; the window's message about a failed start depends on that.
    QVERIFY(!platform::startDetached(folder.path() + "/missing", {}, &error));
}

// As the test class is defined in this .cpp, the output of moc is included at the very end, after
// the class.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
