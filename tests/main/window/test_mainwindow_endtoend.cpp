// Both real programs: the main window (with the real shell) hands a job to the real worker
// copied beside it, and the worker runs it to the end and closes itself. The command-line
// cases run the real quillmere as well.
#include "support/mainwindowfixture.h"
#include "support/files.h"
#include "support/programs.h"

#include "ui/desktopshell.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>

#include <csignal>

using namespace quillmere;

namespace {

bool isRunning(const QString &program)
{
    return !testsupport::processesOf(program).isEmpty();
}

// A failed check must not leave the worker this test started behind.
void endWorkers(const QString &program)
{
    testsupport::signalProcessesOf(program, SIGTERM);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The update check of a program started here is refused at once.
QProcessEnvironment isolatedEnvironment(const QString &root)
{
    QProcessEnvironment environment = testsupport::isolatedEnvironment(root);
    environment.insert("QUILLMERE_WEB_HOST", "127.0.0.1:9");
    return environment;
}

} // namespace

class TestMainWindowEndToEnd final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mergeButton_workerRunsTheRestoredJob();
    void closingTheWindow_closesTheOpenWorker();
    void commandLine_runsTheJobUnattended_data();
    void commandLine_runsTheJobUnattended();
};

void TestMainWindowEndToEnd::mergeButton_workerRunsTheRestoredJob()
{
    const QString builtWorker = QStringLiteral(QUILLMERE_BIN_DIR "/merge");
    if (!QFileInfo(builtWorker).isExecutable())
        QSKIP("build/bin/merge has not been built");

    MainWindowFixture fx;
    QVERIFY(QFile::copy(builtWorker, fx.path("merge")));
    const QString target = fx.root.path() + "/target";
    const QString source1 = fx.root.path() + "/src one";
    const QString source2 = fx.root.path() + "/src2";
    QVERIFY(testsupport::writeFile(source1 + "/a.txt", "first"));
    QVERIFY(testsupport::writeFile(source1 + "/b.txt", "bee"));
    QVERIFY(testsupport::writeFile(source2 + "/a.txt", "second"));
    fx.writeFile("settings.ini", "[Settings]\nAutoClosePopup=1\nRemember=1\nOutputFolder=" + target.toUtf8() + "\n");
    fx.writeFile("merge.txt", "OutputFolder:" + target.toUtf8() + "\r\n" + source1.toUtf8() + "\r\n" +
                                  source2.toUtf8() + "\r\n");

    auto cleanup = qScopeGuard([&] { endWorkers(fx.path("merge")); });
    DesktopShell shell; // the real one: the worker is started for real
    MainWindowContext context;
    context.programFolder = fx.root.path() + "/prog";
    context.desktopFolder = QString::fromLatin1(FakeDesktop);
    MainWindow mainWindow(context, fx.dialogs, shell);
    QCOMPARE(entriesOf(mainWindow), (QStringList{source1, source2}));
    QCOMPARE(widgetsOf(mainWindow).targetFolderEdit->text(), target);
    QVERIFY(menusOf(mainWindow).autoCloseAction->isChecked());
    fx.settle();
    QVERIFY(fx.dialogs.messages.isEmpty()); // merge is present

    widgetsOf(mainWindow).mergeButton->click();
    QVERIFY(fx.dialogs.messages.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(fx.setting("Action"), QString("0"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(fx.path("merge")), 30000); // auto-close after the countdown

    const QStringList merged = filesIn(target);
    QCOMPARE(merged.size(), 3); // a.txt twice (one numbered) and b.txt, all in the root
    QVERIFY(merged.contains("a.txt"));
    QVERIFY(merged.contains("b.txt"));
    QFile bee(target + "/b.txt");
    QVERIFY(bee.open(QIODevice::ReadOnly));
    QCOMPARE(bee.readAll(), QByteArray("bee"));
    QVERIFY(QFile::exists(source1 + "/a.txt")); // copied, not moved
}

void TestMainWindowEndToEnd::closingTheWindow_closesTheOpenWorker()
{
    const QString builtWorker = QStringLiteral(QUILLMERE_BIN_DIR "/merge");
    if (!QFileInfo(builtWorker).isExecutable())
        QSKIP("build/bin/merge has not been built");
    // A runtime folder of this test's own: the close request reaches only the worker started
    // here, never the workers of other tests running at the same time.
    QTemporaryDir runtime;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntime); });

    MainWindowFixture fx;
    QVERIFY(QFile::copy(builtWorker, fx.path("merge")));
    const QString target = fx.root.path() + "/target";
    QVERIFY(testsupport::writeFile(fx.root.path() + "/src/a.txt", "a"));
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=" + target.toUtf8() + "\n");
    fx.writeFile("merge.txt", "OutputFolder:" + target.toUtf8() + "\r\n" + fx.root.path().toUtf8() + "/src\r\n");

    auto cleanup = qScopeGuard([&] { endWorkers(fx.path("merge")); });
    DesktopShell shell;
    MainWindowContext context;
    context.programFolder = fx.root.path() + "/prog";
    MainWindow mainWindow(context, fx.dialogs, shell);
    mainWindow.show();
    widgetsOf(mainWindow).mergeButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(fx.setting("Action"), QString("0"), 60000);
    QTest::qWait(300);
    QVERIFY(isRunning(fx.path("merge"))); // without auto-close the finished worker stays open

    mainWindow.close();
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(fx.path("merge")), 30000);
}

void TestMainWindowEndToEnd::commandLine_runsTheJobUnattended_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("operationFile");
    QTest::newRow("operation file in a folder with single blanks, upper-case extension")
        << "path/with single blanks/job.TJOB" << true;
    QTest::newRow("list file") << "lists/folders.txt" << false;
}

void TestMainWindowEndToEnd::commandLine_runsTheJobUnattended()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, operationFile);
    const QString builtWorker = QStringLiteral(QUILLMERE_BIN_DIR "/merge");
    const QString builtMain = QStringLiteral(QUILLMERE_BIN_DIR "/quillmere");
    if (!QFileInfo(builtWorker).isExecutable() || !QFileInfo(builtMain).isExecutable())
        QSKIP("build/bin/merge and build/bin/quillmere have not been built");

    MainWindowFixture fx; // its program folder is the copies' folder and their data folder
    QVERIFY(QFile::copy(builtWorker, fx.path("merge")));
    QVERIFY(QFile::copy(builtMain, fx.path("quillmere")));
    const QString root = fx.root.path();
    const QString target = root + "/target";
    const QString source1 = root + "/src one";
    const QString source2 = root + "/src2";
    QVERIFY(testsupport::writeFile(source1 + "/a.txt", "first"));
    QVERIFY(testsupport::writeFile(source2 + "/b.txt", "bee"));
    const QString jobPath = root + "/" + relativePath;
    if (operationFile) {
        QVERIFY(testsupport::writeFile(jobPath, "[SETTINGS]\r\nCopy\r\nMergeIntoRoot\r\n[SOURCE]\r\n" + source1.toUtf8() + "\r\n" +
                              source2.toUtf8() + "\r\n[TARGET]\r\n" + target.toUtf8() + "\r\n"));
        fx.writeFile("settings.ini", "[Settings]\nAutoClosePopup=1\nOutputFolder=" + root.toUtf8() + "/elsewhere\n");
    } else {
        QVERIFY(testsupport::writeFile(jobPath, source1.toUtf8() + "\r\n" + source2.toUtf8() + "\r\n"));
        fx.writeFile("settings.ini", "[Settings]\nAutoClosePopup=1\nOutputFolder=" + target.toUtf8() + "\n");
    }
    // A remembered list that the command line replaces.
    fx.writeFile("merge.txt", "OutputFolder:" + target.toUtf8() + "\r\n" + root.toUtf8() + "/remembered\r\n");

    testsupport::RunningProgram quillmere(isolatedEnvironment(root));
    quillmere.endsWithWorkersOf(fx.path("merge"));
    // Unquoted, as a shell passes it: one argument per blank-separated piece.
    QVERIFY2(quillmere.start(fx.path("quillmere"), jobPath.split(' ')), qPrintable(quillmere.errorString()));

    QTRY_COMPARE_WITH_TIMEOUT(filesIn(target), (QStringList{"a.txt", "b.txt"}), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(fx.setting("Action"), QString("0"), 60000);
    QVERIFY(!fx.readFile("merge.txt").contains("remembered"));
    QCOMPARE(quillmere.state(), QProcess::Running); // the main window stays open
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(fx.path("merge")), 30000); // the worker closes itself

    QVERIFY(quillmere.terminate());
}

QTEST_MAIN(TestMainWindowEndToEnd)
#include "test_mainwindow_endtoend.moc"
