// The restart for real: a process opens the language chooser with the real shell, picks German
// and answers Yes; start.sh then starts the real quillmere copied into a program folder, which
// must come up in German. The new instance tells which language it loaded through the
// "quillmere.language" log category, switched on for this test.
#include "common/settingsfile.h"
#include "common/translation.h"
#include "main/language/flagcombobox.h"
#include "main/language/languagechooser.h"
#include "ui/desktopshell.h"
#include "support/fakes.h"
#include "support/programs.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace quillmere;

namespace {

constexpr char ChooserMode[] = "--choose-and-restart";

// Child mode: the chooser over the given program folder (also the data folder), the real shell,
// and a person who picks the language and answers every question with its first button (Yes).
int chooseAndRestart(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString programFolder = QString::fromLocal8Bit(argv[2]);
    const QString language = QString::fromLocal8Bit(argv[3]);
    const QString dataFolder = programFolder + QLatin1Char('/');
    SettingsFile settings(dataFolder);
    loadLanguageFile(settings.readString(SettingKey::LanguageFile), programFolder);
    FakeDialogs person;
    DesktopShell shell;
    LanguageChooser chooser(runningLanguageContext(dataFolder, programFolder), settings, person, shell);
    chooser.show();
    QTimer::singleShot(0, &chooser, [&] {
        chooser.languageBox()->setCurrentIndex(chooser.languageBox()->findText(language, Qt::MatchExactly));
        chooser.okButton()->click();
    });
    // Ends when the chooser ends the application; a chooser that does not gives up after a while.
    QTimer::singleShot(30000, &application, [] { QCoreApplication::exit(2); });
    return QApplication::exec();
}

// pid when that process runs the program file, else 0.
pid_t pidOfProgram(pid_t pid, const QString &program)
{
    return testsupport::processesOf(program).contains(pid) ? pid : 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLanguageRestartEndToEnd final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okWithYes_restartsTheRealProgramInTheChosenLanguage();
};

void TestLanguageRestartEndToEnd::okWithYes_restartsTheRealProgramInTheChosenLanguage()
{
    const QString builtMain = QStringLiteral(QUILLMERE_BIN_DIR "/quillmere");
    const QString builtWorker = QStringLiteral(QUILLMERE_BIN_DIR "/merge");
    if (!QFileInfo(builtMain).isExecutable() || !QFileInfo(builtWorker).isExecutable())
        QSKIP("build/bin/quillmere and build/bin/merge have not been built");

    // A program folder whose name the restart script must quote, with the shipped languages.
    QTemporaryDir root;
    const QString program = root.path() + "/Quill's $program `folder`";
    QVERIFY(QDir().mkpath(program + "/Languages"));
    QVERIFY(QFile::copy(builtMain, program + "/quillmere"));
    QVERIFY(QFile::copy(builtWorker, program + "/merge"));
    const QString languages = QStringLiteral(QUILLMERE_SOURCE_DIR "/assets/Languages");
    for (const QString &name : QDir(languages).entryList(QDir::Files))
        QVERIFY(QFile::copy(languages + "/" + name, program + "/Languages/" + name));
    const QString copiedMain = program + "/quillmere";
    // A check that fails early must not leave a program behind, not even one that start.sh
    // starts a second later.
    bool ended = false;
    auto cleanup = qScopeGuard([&] {
        for (QDeadlineTimer grace(ended ? 0 : 3000); !grace.hasExpired(); QTest::qWait(100))
            for (pid_t pid : testsupport::processesOf(copiedMain))
                ::kill(pid, SIGKILL);
        for (pid_t pid : testsupport::processesOf(copiedMain))
            ::kill(pid, SIGKILL);
    });

    // Both processes run offscreen in folders of the test's own, in the C locale (so the automatic
    // choice picks nothing), and write their messages with their process ids into one file.
    QProcessEnvironment environment = testsupport::isolatedEnvironment(root.path());
    environment.insert("LC_ALL", "C");
    environment.insert("LANGUAGE", "");
    environment.insert("QT_LOGGING_RULES", "quillmere.language.info=true");
    environment.insert("QT_MESSAGE_PATTERN", "%{pid} %{category}: %{message}");
    const QString log = root.path() + "/messages.txt";

    QProcess chooser;
    chooser.setProcessEnvironment(environment);
    chooser.setStandardErrorFile(log);
    chooser.start(QCoreApplication::applicationFilePath(), {ChooserMode, program, "German"});
    QVERIFY2(chooser.waitForStarted(10000), qPrintable(chooser.errorString()));
    QVERIFY2(chooser.waitForFinished(60000), "the chooser did not end the application");
    QCOMPARE(chooser.exitStatus(), QProcess::NormalExit);
    QCOMPARE(chooser.exitCode(), 0);
    QVERIFY(readAll(program + "/settings.ini").contains("LanguageFile=German.lang.txt"));
    QVERIFY(QFile::exists(program + "/start.sh"));

    // The new instance: the copied program, running, having loaded German from its folder.
    const QRegularExpression loaded(QStringLiteral("^(\\d+) quillmere.language: Language \"German\" loaded from (.*)$"),
                                    QRegularExpression::MultilineOption);
    pid_t restarted = 0;
    QString loadedFrom;
    QDeadlineTimer deadline(60000);
    while (!restarted && !deadline.hasExpired()) {
        QTest::qWait(100);
        for (auto it = loaded.globalMatch(QString::fromUtf8(readAll(log))); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (pidOfProgram(match.captured(1).toInt(), copiedMain)) {
                restarted = match.captured(1).toInt();
                loadedFrom = match.captured(2);
            }
        }
    }
    QVERIFY2(restarted, readAll(log).constData());
    QCOMPARE(loadedFrom, program + "/Languages/German.lang.txt");

    // It keeps running as the main window does; the test ends it.
    QTest::qWait(500);
    QVERIFY(pidOfProgram(restarted, copiedMain));
    ::kill(restarted, SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!pidOfProgram(restarted, copiedMain), 10000);
    ended = true;
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], ChooserMode) == 0)
        return chooseAndRestart(argc, argv);
    QApplication application(argc, argv);
    TestLanguageRestartEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_language_restart_e2e.moc"
