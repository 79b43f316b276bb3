// Both real programs: the main window (with the real shell) hands a job to the real worker
// copied beside it, and the worker runs it to the end and closes itself. The command-line
// cases run the real quillmere as well.
#include "mainwindowfixture.h"

#include "ui/desktopshell.h"

#include <QAction>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>

#include <csignal>

using namespace quillmere;

namespace {

// The ids of the processes running this program file.
QList<pid_t> processesOf(const QString &program)
{
    const QString wanted = QFileInfo(program).canonicalFilePath();
    QList<pid_t> found;
    QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        if (QFileInfo(folder + "/exe").symLinkTarget() == wanted)
            found << pid_t(QFileInfo(folder).fileName().toInt());
    }
    return found;
}

bool isRunning(const QString &program)
{
    return !processesOf(program).isEmpty();
}

// A failed check must not leave the worker this test started behind.
void endWorkers(const QString &program)
{
    for (pid_t pid : processesOf(program))
        ::kill(pid, SIGTERM);
}

void makeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The environment of a program started by a test: offscreen, and runtime, configuration and
// home folders of the test's own, so nothing of the user's desktop is touched or reached.
QProcessEnvironment isolatedEnvironment(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"runtime", "config", "home"})
        QDir().mkpath(root + "/" + name);
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("HOME", root + "/home");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QUILLMERE_WEB_HOST", "127.0.0.1:9"); // the update check is refused at once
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
    makeFile(source1 + "/a.txt", "first");
    makeFile(source1 + "/b.txt", "bee");
    makeFile(source2 + "/a.txt", "second");
    fx.writeFile("settings.ini", "[Settings]\nAutoClosePopup=1\nRemember=1\nOutputFolder=" + target.toUtf8() + "\n");
    fx.writeFile("merge.txt", "OutputFolder:" + target.toUtf8() + "\r\n" + source1.toUtf8() + "\r\n" +
                                  source2.toUtf8() + "\r\n");

    auto cleanup = qScopeGuard([&] { endWorkers(fx.path("merge")); });
    DesktopShell shell; // the real one: the worker is started for real
    MainWindowContext context;
    context.programFolder = fx.root.path() + "/prog";
    context.desktopFolder = QString::fromLatin1(FakeDesktop);
    MainWindow form(context, fx.dialogs, shell);
    QCOMPARE(entriesOf(form), (QStringList{source1, source2}));
    QCOMPARE(widgetsOf(form).targetFolderEdit->text(), target);
    QVERIFY(menusOf(form).autoCloseAction->isChecked());
    fx.settle();
    QVERIFY(fx.dialogs.messages.isEmpty()); // merge is present

    widgetsOf(form).mergeButton->click();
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
    makeFile(fx.root.path() + "/src/a.txt", "a");
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=" + target.toUtf8() + "\n");
    fx.writeFile("merge.txt", "OutputFolder:" + target.toUtf8() + "\r\n" + fx.root.path().toUtf8() + "/src\r\n");

    auto cleanup = qScopeGuard([&] { endWorkers(fx.path("merge")); });
    DesktopShell shell;
    MainWindowContext context;
    context.programFolder = fx.root.path() + "/prog";
    MainWindow form(context, fx.dialogs, shell);
    form.show();
    widgetsOf(form).mergeButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(fx.setting("Action"), QString("0"), 60000);
    QTest::qWait(300);
    QVERIFY(isRunning(fx.path("merge"))); // without auto-close the finished worker stays open

    form.close();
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
    makeFile(source1 + "/a.txt", "first");
    makeFile(source2 + "/b.txt", "bee");
    const QString jobPath = root + "/" + relativePath;
    if (operationFile) {
        makeFile(jobPath, "[SETTINGS]\r\nCopy\r\nMergeIntoRoot\r\n[SOURCE]\r\n" + source1.toUtf8() + "\r\n" +
                              source2.toUtf8() + "\r\n[TARGET]\r\n" + target.toUtf8() + "\r\n");
        fx.writeFile("settings.ini", "[Settings]\nAutoClosePopup=1\nOutputFolder=" + root.toUtf8() + "/elsewhere\n");
    } else {
        makeFile(jobPath, source1.toUtf8() + "\r\n" + source2.toUtf8() + "\r\n");
        fx.writeFile("settings.ini", "[Settings]\nAutoClosePopup=1\nOutputFolder=" + target.toUtf8() + "\n");
    }
    // A remembered list that the command line replaces.
    fx.writeFile("merge.txt", "OutputFolder:" + target.toUtf8() + "\r\n" + root.toUtf8() + "/remembered\r\n");

    QProcess quillmere;
    quillmere.setProcessEnvironment(isolatedEnvironment(root));
    quillmere.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto cleanup = qScopeGuard([&] {
        quillmere.kill();
        quillmere.waitForFinished(10000);
        endWorkers(fx.path("merge"));
    });
    // Unquoted, as a shell passes it: one argument per blank-separated piece.
    quillmere.start(fx.path("quillmere"), jobPath.split(' '));
    QVERIFY2(quillmere.waitForStarted(10000), qPrintable(quillmere.errorString()));

    QTRY_COMPARE_WITH_TIMEOUT(filesIn(target), (QStringList{"a.txt", "b.txt"}), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(fx.setting("Action"), QString("0"), 60000);
    QVERIFY(!fx.readFile("merge.txt").contains("remembered"));
    QCOMPARE(quillmere.state(), QProcess::Running); // the main window stays open
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(fx.path("merge")), 30000); // the worker closes itself

    quillmere.terminate();
    QVERIFY(quillmere.waitForFinished(10000));
}

QTEST_MAIN(TestMainWindowEndToEnd)
#include "test_mainwindow_endtoend.moc"
