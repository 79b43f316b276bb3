// The build installed as a user gets it: `cmake --install` into a DESTDIR under a prefix with a
// blank, the layout, the desktop files through their validators, and the installed programs run
// from there by a user who cannot write the installation.
#include "installtree.h"
#include "support/files.h"
#include "main/window/mainwindow.h"
#include "support/fakes.h"
#include "support/programs.h"
#include "common/versioninfo.h"

#include <QApplication>
#include <QDirIterator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

using namespace quillmere;
using namespace quillmere::installtest;

namespace {

const QString Prefix = QStringLiteral("/opt/quill mere");
const QString AppId = QStringLiteral(QUILLMERE_APP_ID);
const QString ProgramDir = QStringLiteral(QUILLMERE_INSTALL_PROGRAMDIR);
const QString AppVersion = QStringLiteral("%1.%2").arg(QUILLMERE_VERSION_MAJOR).arg(QUILLMERE_VERSION_MINOR);
const char *const ChildOption = "--press-merge-for";

QString sourcePath(const QString &relative)
{
    return QStringLiteral(QUILLMERE_SOURCE_DIR "/") + relative;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The value of a key of section [Settings] as the file holds it now.
QString settingIn(const QString &settingsFile, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral("=(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(fileBytes(settingsFile)).remove(QLatin1Char('\r'))).captured(1);
}

bool makePrivateFolder(const QString &path, QFileDevice::Permissions permissions)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, permissions);
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ReadableByAll = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther;

// The environment of an installed program run by a test: offscreen, English, no session bus,
// and the given home (empty: HOME unset); XDG_CONFIG_HOME unset, so the per-user folder is
// ~/.config/KESTRIN/Quillmere/.
QProcessEnvironment desktopEnvironment(const QString &home, const QString &runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CONFIG_HOME", "LANGUAGE", "HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QLatin1String(name));
    if (!home.isEmpty())
        environment.insert(QStringLiteral("HOME"), home);
    if (!runtime.isEmpty())
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    return environment;
}

// The window of the installed program's code over programFolder, with stand-ins for the person
// and the shell: loads listFile from the command line, presses merge, and prints every message
// shown and every program started. Runs in a child process of its own user and environment.
int pressMergeFor(int argc, char **argv)
{
    QApplication application(argc, argv);
    FakeDialogs dialogs;
    FakeShell shell;
    MainWindowContext context;
    context.programFolder = QString::fromLocal8Bit(argv[2]);
    MainWindow mainWindow(context, dialogs, shell);
    mainWindow.runCommandLine({QString::fromLocal8Bit(argv[3])});
    for (const MessageRequest &message : dialogs.messages)
        std::printf("message: %s\n", qPrintable(QString(message.message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    for (const FakeShell::Start &start : shell.starts)
        std::printf("started: %s\n", qPrintable(start.program));
    return 0;
}

} // namespace

class TestInstall final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_installed; // DESTDIR + prefix

    QString installed(const QString &relative) const { return m_installed + QLatin1Char('/') + relative; }
    QString programFolder() const { return installed(ProgramDir); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void layout_data();
    void layout();
    void binHoldsOnlyTheLauncherLink();
    void generatedFiles_data();
    void generatedFiles();
    void validators_data();
    void validators();
    void operationFileType();
    void installedProgram_mergesAListFile_data();
    void installedProgram_mergesAListFile();
    void unusableDataFolder_data();
    void unusableDataFolder();
};

void TestInstall::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The other user must reach the installation and the test's folders below it.
    QVERIFY(QFile::setPermissions(m_root.path(), ReadableByAll | QFileDevice::WriteOwner));
    const QString stage = m_root.path() + QStringLiteral("/dest dir");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), stage);
    const ToolRun install = runTool(QStringLiteral(CMAKE_COMMAND_PATH),
                                    {QStringLiteral("--install"), QStringLiteral(QUILLMERE_BUILD_DIR),
                                     QStringLiteral("--prefix"), Prefix},
                                    environment);
    QVERIFY2(install.exitCode == 0, install.output.constData());
    m_installed = stage + Prefix;
    // As an installation owned by root looks to a user; root itself is run as another user below.
    if (!isRoot())
        QVERIFY(QFile::setPermissions(programFolder(), ReadableByAll));
}

void TestInstall::cleanupTestCase()
{
    if (!m_installed.isEmpty() && !isRoot())
        QFile::setPermissions(programFolder(), ReadableByAll | QFileDevice::WriteOwner);
}

void TestInstall::layout_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("sameAsSource"); // empty: a program of the build; "->x": a link to x
    QTest::newRow("main program") << ProgramDir + "/quillmere" << QString();
    QTest::newRow("worker") << ProgramDir + "/merge" << QString();
    QTest::newRow("command-line program") << ProgramDir + "/quillmere-cli" << QString();
    QTest::newRow("licence beside the programs") << ProgramDir + "/license.txt" << sourcePath("LICENSE");
    QTest::newRow("licence in the documentation") << "share/doc/quillmere/copyright" << sourcePath("LICENSE");
    const QDir languages(sourcePath("assets/Languages"));
    for (const QString &name : languages.entryList(QDir::Files))
        QTest::addRow("Languages/%s", qPrintable(name)) << ProgramDir + "/Languages/" + name << languages.filePath(name);
    QTest::newRow("launcher link") << "bin/quillmere"
                                   << "->" + QDir(Prefix + "/bin").relativeFilePath(Prefix + "/" + ProgramDir + "/quillmere");
    QTest::newRow("command-line link")
        << "bin/quillmere-cli" << "->" + QDir(Prefix + "/bin").relativeFilePath(Prefix + "/" + ProgramDir + "/quillmere-cli");
    QTest::newRow("operation file type") << "share/mime/packages/" + AppId + ".xml" << QString("generated");
    QTest::newRow("man page of the command line") << "share/man/man1/quillmere-cli.1.gz" << QString("generated");
    QTest::newRow("bash completion") << "share/bash-completion/completions/quillmere-cli"
                                     << sourcePath("packaging/quillmere-cli.bash-completion");
    QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/" + AppId + ".svg" << sourcePath("packaging/quillmere.svg");
    QTest::newRow("desktop entry") << "share/applications/" + AppId + ".desktop" << QString("generated");
    QTest::newRow("metainfo") << "share/metainfo/" + AppId + ".metainfo.xml" << QString("generated");
    QTest::newRow("man page of quillmere") << "share/man/man1/quillmere.1.gz" << QString("generated");
    QTest::newRow("man page of the worker") << "share/man/man1/quillmere-merge.1.gz" << QString("generated");
    QTest::newRow("changelog") << "share/doc/quillmere/changelog.gz" << QString("generated");
    QTest::newRow("install marker") << ProgramDir + "/installed.marker" << QString("generated");
}

void TestInstall::layout()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, sameAsSource);
    const QFileInfo info(installed(relativePath));
    if (sameAsSource.startsWith("->")) {
        QVERIFY2(info.isSymLink(), qPrintable(info.filePath()));
        const QString program = QFileInfo(relativePath).fileName();
        QCOMPARE(QFileInfo(info.filePath()).canonicalFilePath(),
                 QFileInfo(installed(ProgramDir + "/" + program)).canonicalFilePath());
        // Relative, so the tree works wherever it is put.
        const QByteArray target = QFile::encodeName(info.filePath());
        char buffer[4096];
        const ssize_t length = ::readlink(target.constData(), buffer, sizeof buffer);
        QVERIFY(length > 0);
        QCOMPARE(QString::fromLocal8Bit(buffer, length), sameAsSource.mid(2));
        return;
    }
    QVERIFY2(info.isFile() && !info.isSymLink(), qPrintable(info.filePath()));
    if (sameAsSource.isEmpty())
        QVERIFY(info.isExecutable());
    else if (sameAsSource != QLatin1String("generated"))
        QCOMPARE(fileBytes(info.filePath()), fileBytes(sameAsSource));
}

void TestInstall::binHoldsOnlyTheLauncherLink()
{
    // `merge` is a name other packages use: it stays in the private program folder.
    QCOMPARE(QDir(installed("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
             (QStringList{"quillmere", "quillmere-cli"}));
}

void TestInstall::generatedFiles_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("desktop entry")
        << "share/applications/" + AppId + ".desktop"
        << QStringList{"Name=Quillmere", "GenericName=Folder Merger", "Icon=" + AppId, "Exec=quillmere %F",
                       "Categories=Utility;FileTools;Qt;",
                       "MimeType=inode/directory;application/x-quillmere-job;"};
    QTest::newRow("metainfo") << "share/metainfo/" + AppId + ".metainfo.xml"
                              << QStringList{"<id>" + AppId + "</id>",
                                             "<project_license>MIT</project_license>",
                                             "<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>",
                                             "<binary>quillmere</binary>",
                                             "<mediatype>application/x-quillmere-job</mediatype>",
                                             "<release version=\"" + AppVersion + "\"",
                                             "/docs/screenshot-main.png</image>",
                                             "/docs/screenshot-worker.png</image>",
                                             "<content_rating type=\"oars-1.1\"/>"};
    QTest::newRow("man page of quillmere") << "share/man/man1/quillmere.1.gz"
                                           << QStringList{".TH QUILLMERE 1", "\"Quillmere " + AppVersion + "\""};
    QTest::newRow("changelog") << "share/doc/quillmere/changelog.gz"
                               << QStringList{"quillmere (" + AppVersion.section('.', 0, 2)};
    QTest::newRow("man page of the worker") << "share/man/man1/quillmere-merge.1.gz"
                                            << QStringList{".TH QUILLMERE\\-MERGE 1", ".B createnumberedcopy",
                                                           "/" + ProgramDir + "/merge"};
}

void TestInstall::generatedFiles()
{
    QFETCH(QString, relativePath);
    QFETCH(QStringList, lines);
    const QByteArray bytes = fileBytes(installed(relativePath));
    QString text = QString::fromUtf8(bytes);
    if (relativePath.endsWith(QLatin1String(".gz"))) {
        // As gzip -9n writes it: best compression, no file name and no time stamp in the header.
        QVERIFY(bytes.size() > 10 && bytes.startsWith("\x1f\x8b\x08"));
        QCOMPARE(quint8(bytes.at(3)) & 0x08, 0); // no name
        QCOMPARE(bytes.mid(4, 4), QByteArray(4, '\0')); // no time
        QCOMPARE(quint8(bytes.at(8)), 2);     // maximum compression
        QProcess gunzip;
        gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(relativePath)});
        QVERIFY(gunzip.waitForFinished());
        text = QString::fromUtf8(gunzip.readAllStandardOutput());
    }
    QVERIFY(!text.isEmpty());
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line));
    QVERIFY2(!text.contains("@QUILLMERE") && !text.contains("${"), "a placeholder was left unfilled");
    QVERIFY(!text.contains(QStringLiteral(QUILLMERE_BUILD_DIR)) && !text.contains(QStringLiteral(QUILLMERE_SOURCE_DIR)));
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments"); // "%root" is the installed prefix, "%" + path a file below it
    QTest::addColumn<bool>("quiet");            // no output at all expected
    QTest::newRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{"%share/applications/" + AppId + ".desktop"} << true;
    // The tree check also finds the desktop entry the metainfo names; --strict fails on warnings.
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{"validate-tree", "--no-net", "--strict", "%root"} << false;
    for (const char *page : {"quillmere.1", "quillmere-merge.1", "quillmere-cli.1"}) {
        // groff reads no compressed page: it checks the page the installed one was compressed from.
        QTest::addRow("man page %s", page)
            << "groff" << QStringList{"-man", "-ww", "-z", QStringLiteral(QUILLMERE_BUILD_DIR "/packaging/") + page}
            << true;
        QTest::addRow("whatis line of %s", page)
            << "lexgrog" << QStringList{"%share/man/man1/" + QString(page) + ".gz"} << false;
    }
}

void TestInstall::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(bool, quiet);
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        QSKIP(qPrintable(tool + " is not installed"));
    for (QString &argument : arguments) {
        if (argument == QLatin1String("%root"))
            argument = m_installed;
        else if (argument.startsWith(QLatin1Char('%')))
            argument = installed(argument.mid(1));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const ToolRun run = runTool(program, arguments, environment);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    if (quiet)
        QVERIFY2(run.output.trimmed().isEmpty(), run.output.constData());
}

// What a file manager asks when a .tjob is double-clicked: the installed type answers it.
void TestInstall::operationFileType()
{
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (updater.isEmpty() || query.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        QSKIP("update-mime-database, xdg-mime or gio is not installed");
    // A copy of the installed share/mime, so the database never lands in the installed tree.
    const QString data = m_root.path() + QStringLiteral("/xdg data");
    QVERIFY(testsupport::writeFile(data + "/mime/packages/" + AppId + ".xml",
                       fileBytes(installed("share/mime/packages/" + AppId + ".xml"))));
    const ToolRun update = runTool(updater, {data + "/mime"});
    QVERIFY2(update.exitCode == 0, update.output.constData());
    const QString job = m_root.path() + QStringLiteral("/x.tjob");
    QVERIFY(testsupport::writeFile(job, "[SETTINGS]\r\nCopy\r\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), data);
    // As in a GNOME session xdg-mime asks gio, which reads the shared-mime-info database of the dirs
    // above (without a desktop it would ask file(1), which knows nothing of the database).
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    environment.remove(QStringLiteral("DESKTOP_SESSION"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const ToolRun type = runTool(query, {QStringLiteral("query"), QStringLiteral("filetype"), job}, environment);
    QVERIFY2(type.exitCode == 0, type.output.constData());
    QCOMPARE(type.output.trimmed(), QByteArray("application/x-quillmere-job"));
}

void TestInstall::installedProgram_mergesAListFile_data()
{
    QTest::addColumn<bool>("readOnlyPrefix");
    QTest::addColumn<bool>("asRoot"); // root can write the install folder; the marker keeps it out
    QTest::newRow("installation the user cannot write") << false << false;
    QTest::newRow("read-only prefix") << true << false;
    QTest::newRow("root, install folder writable") << false << true;
}

void TestInstall::installedProgram_mergesAListFile()
{
    QFETCH(bool, readOnlyPrefix);
    QFETCH(bool, asRoot);
    if ((readOnlyPrefix || asRoot) && !isRoot())
        QSKIP("needs root: a read-only bind mount, or a writable install folder");
    if (readOnlyPrefix) {
        const QString unavailable = readOnlyFolderUnavailable(m_installed);
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
    }

    QTemporaryDir work(m_root.path() + QStringLiteral("/run XXXXXX"));
    QVERIFY(QFile::setPermissions(work.path(), ReadableByAll | QFileDevice::WriteOwner));
    const QString home = work.path() + QStringLiteral("/home");
    const QString runtime = work.path() + QStringLiteral("/runtime");
    QVERIFY(makePrivateFolder(home, OwnerOnly) && makePrivateFolder(runtime, OwnerOnly));
    const QString source1 = work.path() + QStringLiteral("/src one");
    const QString source2 = work.path() + QStringLiteral("/src2");
    const QString target = work.path() + QStringLiteral("/merged files");
    QVERIFY(testsupport::writeFile(source1 + "/a.txt", "first"));
    QVERIFY(testsupport::writeFile(source2 + "/sub/b.txt", "bee"));
    const QString listFile = work.path() + QStringLiteral("/lists/folders.txt");
    QVERIFY(testsupport::writeFile(listFile, source1.toUtf8() + "\r\n" + source2.toUtf8() + "\r\n"));
    // The per-user data folder of a user who has used Quillmere before: the target is remembered
    // and the worker closes itself.
    const QString dataFolder = home + QStringLiteral("/.config/KESTRIN/Quillmere/");
    QVERIFY(testsupport::writeFile(dataFolder + "settings.ini",
                       "[Settings]\nAutoClosePopup=1\nOutputFolder=" + target.toUtf8() + "\n"));
    if (!readOnlyPrefix && !asRoot)
        QVERIFY(giveToOtherUser(work.path()));
    const QStringList before = treeListing(m_installed);

    const QString launcher = installed("bin/quillmere");
    const QStringList command = asRoot           ? QStringList{launcher, listFile}
                                : readOnlyPrefix ? withReadOnlyFolder(m_installed, launcher, {listFile})
                                                 : asOtherUser(launcher, {listFile});
    if (command.isEmpty())
        QSKIP("cannot run a program as another user (setpriv) or make a read-only folder (unshare)");
    testsupport::RunningProgram quillmere(desktopEnvironment(home, runtime), QProcess::ForwardedChannels);
    quillmere.endsWithWorkersOf(installed(ProgramDir + "/merge"));
    QVERIFY2(quillmere.start(command.first(), command.mid(1)), qPrintable(quillmere.errorString()));

    // Started through the link in bin/, the program found the worker in its resolved folder.
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(target), (QStringList{"a.txt", "b.txt"}), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(settingIn(dataFolder + "settings.ini", "Action"), QString("0"), 60000);
    QVERIFY(fileBytes(dataFolder + "merge.txt").contains(source2.toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::processesOf(installed(ProgramDir + "/merge")).isEmpty(), 30000); // auto-close
    QCOMPARE(quillmere.state(), QProcess::Running);
    QVERIFY(quillmere.terminate());
    QCOMPARE(treeListing(m_installed), before);
}

void TestInstall::unusableDataFolder_data()
{
    QTest::addColumn<bool>("homeSet"); // false: HOME unset, so the per-user folder is /.config/...
    QTest::newRow("HOME unset") << false;
    QTest::newRow("HOME not writable") << true;
}

void TestInstall::unusableDataFolder()
{
    QFETCH(bool, homeSet);
    QTemporaryDir work(m_root.path() + QStringLiteral("/run XXXXXX"));
    QVERIFY(QFile::setPermissions(work.path(), ReadableByAll | QFileDevice::WriteOwner));
    const QString runtime = work.path() + QStringLiteral("/runtime");
    QVERIFY(makePrivateFolder(runtime, OwnerOnly));
    QVERIFY(giveToOtherUser(runtime));
    // Owned by the test, not by the user who runs the program: nothing can be created in it.
    const QString home = homeSet ? work.path() + QStringLiteral("/locked home") : QString();
    if (homeSet)
        QVERIFY(makePrivateFolder(home, ReadableByAll));
    const QString source = work.path() + QStringLiteral("/src");
    const QString target = work.path() + QStringLiteral("/target");
    QVERIFY(testsupport::writeFile(source + "/a.txt", "a"));
    const QString listFile = work.path() + QStringLiteral("/folders.txt");
    QVERIFY(testsupport::writeFile(listFile, source.toUtf8() + "\r\n"));
    const QStringList before = treeListing(m_installed);
    const QProcessEnvironment environment = desktopEnvironment(home, runtime);

    // The installed program itself: it must neither fall back on its own folder nor start a job.
    const QStringList command = asOtherUser(installed("bin/quillmere"), {listFile});
    if (command.isEmpty())
        QSKIP("cannot run a program as another user (setpriv)");
    testsupport::RunningProgram quillmere(environment, QProcess::ForwardedChannels);
    quillmere.endsWithWorkersOf(installed(ProgramDir + "/merge"));
    QVERIFY2(quillmere.start(command.first(), command.mid(1)), qPrintable(quillmere.errorString()));

    // The same window code over the installed folder, in the same situation, tells what it shows.
    const QStringList child = asOtherUser(QCoreApplication::applicationFilePath(),
                                          {QString::fromLatin1(ChildOption), programFolder(), listFile});
    const ToolRun shown = runTool(child.first(), child.mid(1), environment, 60000);
    QVERIFY2(shown.exitCode == 0, shown.output.constData());
    const QString report = QString::fromLocal8Bit(shown.output);
    QVERIFY2(report.contains("message: The job file could not be written: ") &&
                 report.contains("KESTRIN/Quillmere/merge.txt"),
             qPrintable(report));
    QVERIFY2(!report.contains("started: "), qPrintable(report));

    QTest::qWait(1000); // the installed program's command line ran half a second after its start
    QCOMPARE(quillmere.state(), QProcess::Running); // waiting on its message, not crashed
    QVERIFY(testsupport::processesOf(installed(ProgramDir + "/merge")).isEmpty());
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(treeListing(m_installed), before);
    if (homeSet)
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], ChildOption) == 0)
        return pressMergeFor(argc, argv);
    QApplication application(argc, argv);
    TestInstall test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_install.moc"
