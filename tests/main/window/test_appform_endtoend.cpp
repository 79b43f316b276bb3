// Both real programs: the main window (with the real shell) hands a job to the real worker
// copied beside it, and the worker runs it to the end and closes itself.
#include "appformfixture.h"

#include "main/window/desktopshell.h"

#include <QAction>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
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

} // namespace

class TestAppFormEndToEnd final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mergeButton_workerRunsTheRestoredJob();
    void closingTheWindow_closesTheOpenWorker();
};

void TestAppFormEndToEnd::mergeButton_workerRunsTheRestoredJob()
{
    const QString builtWorker = QStringLiteral(QUILLMERE_BIN_DIR "/merge");
    if (!QFileInfo(builtWorker).isExecutable())
        QSKIP("build/bin/merge has not been built");

    AppFormFixture fx;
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
    AppFormContext context;
    context.programFolder = fx.root.path() + "/prog";
    context.desktopFolder = QString::fromLatin1(FakeDesktop);
    TAppForm form(context, fx.dialogs, shell);
    QCOMPARE(form.folderList().entries(), (QStringList{source1, source2}));
    QCOMPARE(form.widgets().Edit2->text(), target);
    QVERIFY(form.menus().AutoClosePopupAfterFinishing1->isChecked());
    fx.settle();
    QVERIFY(fx.dialogs.messages.isEmpty()); // merge is present

    form.widgets().ButtonMerge->click();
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

void TestAppFormEndToEnd::closingTheWindow_closesTheOpenWorker()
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

    AppFormFixture fx;
    QVERIFY(QFile::copy(builtWorker, fx.path("merge")));
    const QString target = fx.root.path() + "/target";
    makeFile(fx.root.path() + "/src/a.txt", "a");
    fx.writeFile("settings.ini", "[Settings]\nOutputFolder=" + target.toUtf8() + "\n");
    fx.writeFile("merge.txt", "OutputFolder:" + target.toUtf8() + "\r\n" + fx.root.path().toUtf8() + "/src\r\n");

    auto cleanup = qScopeGuard([&] { endWorkers(fx.path("merge")); });
    DesktopShell shell;
    AppFormContext context;
    context.programFolder = fx.root.path() + "/prog";
    TAppForm form(context, fx.dialogs, shell);
    form.show();
    form.widgets().ButtonMerge->click();
    QTRY_COMPARE_WITH_TIMEOUT(fx.setting("Action"), QString("0"), 60000);
    QTest::qWait(300);
    QVERIFY(isRunning(fx.path("merge"))); // without auto-close the finished worker stays open

    form.close();
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(fx.path("merge")), 30000);
}

QTEST_MAIN(TestAppFormEndToEnd)
#include "test_appform_endtoend.moc"
