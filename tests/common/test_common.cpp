// Identity, data-folder rules, settings.ini, text files and translation lookups.
#include "common/datafolder.h"
#include "common/identity.h"
#include "common/jobfile.h"
#include "common/languageids.h"
#include "common/settingsfile.h"
#include "common/sizetext.h"
#include "common/textfile.h"
#include "platform/trailingslash.h"
#include "common/translation.h"
#include "support/files.h"
#include "support/otheruser.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace quillmere;

namespace {

using testsupport::readFile;

// Run as another user by otherUserSeesFolderUnwritable(): prints whether the folder takes files.
constexpr const char *ProbeWritableOption = "--probe-writable";
// <program folder> <config base>: prints where each program keeps its data, and whether the
// worker would take the job there.
const QString DataFoldersOption = QStringLiteral("--data-folders");
// <data folder>: clears a pending job's mark as the worker does at its end.
const QString ClearMarkOption = QStringLiteral("--clear-mark");

// Prints currentLocaleName().
const QString LocaleNameOption = QStringLiteral("--locale-name");
// <data folder> <key>: writes the key WriteManyCount times (0, 1, ...); exit code 1 on a failed write.
const QString WriteManyOption = QStringLiteral("--write-many");
constexpr int WriteManyCount = 100;

int writeMany(const QString &folder, const QString &key)
{
    SettingsFile settings(folder);
    const SettingKey which = key == "Action" ? SettingKey::Action : SettingKey::OutputFolder;
    for (int i = 0; i < WriteManyCount; ++i) {
        if (!settings.write(which, i))
            return 1;
    }
    return 0;
}

int dataFolders(const QString &program, const QString &config)
{
    const QString perUser = config + "/KESTRIN/Quillmere/";
    const auto where = [&](const QString &folder) { return folder == perUser ? "per-user" : "program"; };
    const QString main = mainDataFolder(program, "KESTRIN", "Quillmere", config);
    const QString worker = workerDataFolder(program, "KESTRIN", "Quillmere", config);
    const SettingsFile beside(withTrailingSlash(program));
    std::printf("%s %s %s\n", where(main), where(worker), isJobPending(beside) ? "pending" : "not-pending");
    return 0;
}

int clearMark(const QString &dataFolder)
{
    SettingsFile settings(dataFolder);
    if (!isJobPending(settings))
        std::puts("not-pending");
    else
        std::puts(setJobMark(settings, JobMark::Done) ? "cleared" : "not-cleared");
    return 0;
}

} // namespace

class CommonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One size format in the loaded language: its unit words and the way its locale writes
    // numbers, binary units throughout; a window without a language writes English.
    void sizeText_inTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        const qint64 MiB = 1024 * 1024;
        QTest::newRow("English, bytes") << "" << qint64(9) << "9 bytes";
        QTest::newRow("English, below a KiB") << "" << qint64(1023) << "1,023 bytes";
        QTest::newRow("English, one and a half KiB") << "" << qint64(1536) << "1.5 KiB";
        QTest::newRow("English, rounds up into MiB, not 1024.0 KiB") << "" << MiB - 1 << "1.0 MiB";
        QTest::newRow("English, 34.8 MiB") << "" << qint64(34.83 * MiB) << "34.8 MiB";
        QTest::newRow("English, TiB stays TiB") << "" << qint64(2048) * 1024 * 1024 * MiB << "2,048.0 TiB";
        QTest::newRow("German, bytes") << "German.lang.txt" << qint64(9) << "9 Bytes";
        QTest::newRow("German, decimal comma") << "German.lang.txt" << qint64(34.83 * MiB) << "34,8 MiB";
        QTest::newRow("German, GiB") << "German.lang.txt" << qint64(3) * 1024 * MiB << "3,0 GiB";
        QTest::newRow("Japanese, bytes") << "Japanese.lang.txt" << qint64(9) << QString::fromUtf8("9 バイト");
        QTest::newRow("Japanese, MiB") << "Japanese.lang.txt" << qint64(1.5 * MiB) << "1.5 MiB";
    }

    void sizeText_inTheWindowsLanguage()
    {
        QFETCH(QString, languageFile);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // English is a start without a language file: American English unless the system
        // writes some other English.
        loadLanguageFile(languageFile.isEmpty() ? QStringLiteral("None.lang.txt") : languageFile,
                         QStringLiteral(QUILLMERE_SOURCE_DIR "/assets"));
        QCOMPARE(formatByteSize(bytes), text);
        resetLanguageState();
    }

    void identity_titleAndVersion()
    {
        const ProgramIdentity identity = identityOf(readVersionStrings(Program::Main));
        QCOMPARE(identity.appTitle, QStringLiteral("KESTRIN - Quillmere"));
        QCOMPARE(identity.appVersion, QStringLiteral("2.2"));
        QCOMPARE(readVersionStrings(Program::Worker).originalFileName, QStringLiteral("merge"));
    }

    void dataFolder_rules()
    {
        QTemporaryDir program, config;
        // Writable program folder: used, with a trailing slash, by both programs.
        QCOMPARE(mainDataFolder(program.path(), "KESTRIN", "Quillmere", config.path()), program.path() + "/");
        QCOMPARE(workerDataFolder(program.path(), "KESTRIN", "Quillmere", config.path()), program.path() + "/");
        // The probe leaves nothing behind and touches nothing that was there, not even a stray
        // file of the name an older probe used.
        QVERIFY(testsupport::writeFile(program.filePath("chk.tmp"), "x"));
        QCOMPARE(mainDataFolder(program.path(), "KESTRIN", "Quillmere", config.path()), program.path() + "/");
        QCOMPARE(QDir(program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"chk.tmp"});
        QCOMPARE(readFile(program.filePath("chk.tmp")), QByteArray("x"));

        // A folder that cannot take a file (here: none there at all) sends both to the per-user folder.
        const QString perUser = config.path() + "/KESTRIN/Quillmere/";
        QCOMPARE(mainDataFolder(program.path() + "/missing", "KESTRIN", "Quillmere", config.path()), perUser);
        QCOMPARE(workerDataFolder(program.path() + "/missing", "KESTRIN", "Quillmere", config.path()), perUser);
        QVERIFY(QDir(perUser).exists());
    }

    // Root may write anywhere, so these run as another user through setpriv: a program folder
    // that user cannot write, holding a settings.ini of someone else's.
    void dataFolder_otherUser_data()
    {
        QTest::addColumn<QString>("settingsMode"); // "absent", "readonly", "writable"
        QTest::addColumn<QString>("expected");

        // Both programs leave the program folder, whatever lies there.
        QTest::newRow("read-only settings.ini") << "readonly" << "per-user per-user not-pending";
        // In a folder the user cannot write, a settings.ini the user can write is written in
        // place, so the job's mark is cleared.
        QTest::newRow("writable settings.ini, unwritable folder") << "writable" << "cleared";
    }

    void dataFolder_otherUser()
    {
        QFETCH(QString, settingsMode);
        QFETCH(QString, expected);
        if (::geteuid() != 0)
            QSKIP("needs root to switch to another user");
        QTemporaryDir program, config;
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(program.path(), open));
        QVERIFY(QFile::setPermissions(config.path(), open | QFile::WriteGroup | QFile::WriteOther));
        const QString ini = program.filePath("settings.ini");
        QVERIFY(testsupport::writeFile(ini, "[Settings]\nAction=1\n"));
        QFile::Permissions iniMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (settingsMode == "writable")
            iniMode |= QFile::WriteGroup | QFile::WriteOther;
        QVERIFY(QFile::setPermissions(ini, iniMode));

        const QString option = settingsMode == "writable" ? ClearMarkOption : DataFoldersOption;
        const QStringList arguments = settingsMode == "writable" ? QStringList{option, program.path() + "/"}
                                                                  : QStringList{option, program.path(), config.path()};
        const testsupport::OtherUserRun run =
            testsupport::runAsOtherUser(QCoreApplication::applicationFilePath(), arguments);
        if (!run.started)
            QSKIP(qPrintable(run.skipReason));
        QCOMPARE(run.output.trimmed(), expected);
        if (settingsMode == "writable")
            QVERIFY(readFile(ini).contains("Action=0"));
        else
            QVERIFY(readFile(ini).contains("Action=1"));
    }

    void settings_defaultsAndGarbage()
    {
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath("settings.ini"),
                   "[Settings]\nWidth=abc\nRemember=7\nStayOnTop=2\nSmallButtons=1\nLeft=-40\nAction=1\n"));
        SettingsFile settings(dir.path() + "/");
        QCOMPARE(settings.readInt(SettingKey::Width), 0);
        QCOMPARE(settings.readInt(SettingKey::Remember), 7);
        QVERIFY(!settings.readFlag(SettingKey::StayOnTop)); // only exactly 1 is on
        QVERIFY(settings.readFlag(SettingKey::SmallButtons));
        QCOMPARE(settings.readInt(SettingKey::Left), -40);
        QVERIFY(!settings.contains(SettingKey::Top));
        QCOMPARE(settings.readString(SettingKey::Action), QStringLiteral("1"));
        QCOMPARE(settings.readString(SettingKey::WindowState), QString());
    }

    // Lines QSettings cannot parse leave a sticky FormatError on its object; a write that reached
    // the file must still count as done (the worker's Action = 0 depends on it).
    void settings_garbageFileStillTakesWrites_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unclosed section") << QByteArray("[Settings]\nAction=1\n[broken\nLeft=5\n");
        QTest::newRow("line without =") << QByteArray("[Settings]\nAction=1\nnot a key line\n");
        QTest::newRow("binary") << QByteArray("[Settings]\r\nAction=1\r\n\x01\xfe[\x7f\x00\x9c\n", 29);
    }

    void settings_garbageFileStillTakesWrites()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath("settings.ini"), bytes));
        SettingsFile settings(dir.path() + "/");
        QCOMPARE(settings.readString(SettingKey::Action), QStringLiteral("1"));
        QVERIFY(settings.write(SettingKey::Action, QStringLiteral("0")));
        QCOMPARE(settings.readString(SettingKey::Action), QStringLiteral("0"));
        QVERIFY(readFile(dir.filePath("settings.ini")).contains("Action=0"));
        QVERIFY(settings.write(SettingKey::StayOnTop, 1));
        QCOMPARE(SettingsFile(dir.path() + "/").readString(SettingKey::Action), QStringLiteral("0"));
    }

    void settings_writesReachFileAndOtherWriterIsSeen()
    {
        QTemporaryDir dir;
        SettingsFile first(dir.path() + "/");
        SettingsFile second(dir.path() + "/");
        QVERIFY(first.write(SettingKey::Action, QStringLiteral("1")));
        QVERIFY(readFile(dir.filePath("settings.ini")).contains("Action=1"));
        QVERIFY(second.write(SettingKey::OutputFolder, QStringLiteral("/tmp/a, b")));
        QCOMPARE(first.readString(SettingKey::OutputFolder), QStringLiteral("/tmp/a, b"));
        QVERIFY(first.write(SettingKey::Action, QStringLiteral("0")));
        QCOMPARE(second.readString(SettingKey::Action), QStringLiteral("0"));
        QCOMPARE(second.readString(SettingKey::OutputFolder), QStringLiteral("/tmp/a, b"));
    }

    void settings_unwritableFolderReportsFailure()
    {
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath("blocker"), "a file where the folder should be"));
        SettingsFile settings(dir.path() + "/blocker/");
        QVERIFY(!settings.write(SettingKey::Action, QStringLiteral("1")));
        QCOMPARE(settings.readString(SettingKey::Action), QString());
    }

    // Root may write anywhere, so the probe's refusal is seen through another user.
    void otherUserSeesFolderUnwritable()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
        if (::geteuid() != 0)
            QSKIP("needs root to switch to another user");
        const testsupport::OtherUserRun run = testsupport::runAsOtherUser(
            QCoreApplication::applicationFilePath(), {QString::fromLatin1(ProbeWritableOption), dir.path()});
        if (!run.started)
            QSKIP(qPrintable(run.skipReason));
        QCOMPARE(run.output.trimmed(), QStringLiteral("not writable"));
        QVERIFY(isFolderWritable(dir.path())); // and for its owner it is
        QVERIFY(!QFile::exists(dir.filePath("chk.tmp")));
    }

    void textFile_decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf8") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
        QTest::newRow("utf8 bom") << QByteArray("\xef\xbb\xbf" "caf\xc3\xa9") << QStringLiteral("café");
        QTest::newRow("utf16le bom") << QByteArray("\xff\xfe" "c\0\xe9\0", 6) << QStringLiteral("cé");
        QTest::newRow("utf16be bom") << QByteArray("\xfe\xff\0c\0\xe9", 6) << QStringLiteral("cé");
        QTest::newRow("cp1252") << QByteArray("M\xfcller \x80 \x81") << QStringLiteral("Müller € \u0081");
        // A UTF-8 mark decides: a bad sequence is U+FFFD in its own line, the other lines keep
        // their characters, and no "ï»¿" appears before the first line.
        QTest::newRow("utf8 bom, invalid byte")
            << QByteArray("\xef\xbb\xbf" "src\xc3\xa9\r\nbad\xe9\r\n\xc3\xbc")
            << QStringLiteral("srcé\r\nbad\uFFFD\r\nü");
        QTest::newRow("utf8 bom, sequence cut by a line break")
            << QByteArray("\xef\xbb\xbf" "a\xc3\n\xa9" "b\r\xe2\x82\r\n\xc3\xa9") << QStringLiteral("a\uFFFD\n\uFFFDb\r\uFFFD\uFFFD\r\né");
        QTest::newRow("no bom, invalid byte: all cp1252") << QByteArray("src\xc3\xa9\nbad\xe9") << QStringLiteral("srcÃ©\nbadé");
        QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + "b");
        // Found by fuzzing the job file: a lone surrogate did not read back the same once written as UTF-8.
        QTest::newRow("utf16 lone surrogates") << QByteArray("\xff\xfe" ")\xdf" "a\0" "\x3d\xd8", 8)
                                               << QStringLiteral("\ufffda\ufffd");
        QTest::newRow("utf16 pair kept") << QByteArray("\xff\xfe" "\x3d\xd8\x00\xde", 6) << QStringLiteral("\U0001F600");
    }

    void textFile_decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeText(bytes), text);
    }

    void textFile_linesAndAtomicWrite()
    {
        QCOMPARE(splitLines("a\r\nb\nc\rd\r\n"), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(splitLines("a\r\n\r\nb"), QStringList({"a", "", "b"}));
        QCOMPARE(splitLines(QString()), QStringList());

        QTemporaryDir dir;
        const QString path = dir.filePath("job.txt");
        QVERIFY(writeTextLines(path, {"OutputFolder:/t", "/ä"}).ok());
        QCOMPARE(readFile(path), QByteArray("\xef\xbb\xbfOutputFolder:/t\r\n/\xc3\xa4\r\n"));
        QCOMPARE(readTextLines(path).lines, QStringList({"OutputFolder:/t", "/ä"}));
        QVERIFY(!writeTextLines(dir.filePath("no/such/folder.txt"), {"x"}).ok());
        QCOMPARE(readTextLines(dir.filePath("absent")).status, ReadStatus::Missing);
    }

    void languageIds()
    {
        QCOMPARE(languageIdForTag("de-DE"), 1031u);
        QCOMPARE(languageIdForTag("de_AT.UTF-8"), 3079u);
        QCOMPARE(languageIdForTag("de-XX"), 1031u);
        QCOMPARE(languageIdForTag("en-US"), 1033u);
        QCOMPARE(languageIdForTag("C"), 0u);
        QCOMPARE(languageIdForUiLanguages({"C", "tr-TR"}), 1055u);
    }

    // The system locale is read once per process, from the environment: a child per case.
    void currentLocaleName_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::newRow("language and region") << "de_DE.UTF-8" << "de-DE";
        QTest::newRow("another") << "pt_BR.UTF-8" << "pt-BR";
        QTest::newRow("C locale") << "C" << "xx";
        QTest::newRow("POSIX") << "POSIX" << "xx";
    }

    void currentLocaleName()
    {
        QFETCH(QString, locale);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert("LC_ALL", locale);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {LocaleNameOption});
        QVERIFY(child.waitForFinished(30000));
        QTEST(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), "name");
    }

    // The main program and the worker write settings.ini from two processes at the same time;
    // neither loses the other's key.
    void settings_twoProcessesWriteAtOnce()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        QList<QProcess *> writers;
        for (const QString &key : {QStringLiteral("OutputFolder"), QStringLiteral("Action")}) {
            auto *writer = new QProcess(this);
            writer->start(QCoreApplication::applicationFilePath(), {WriteManyOption, folder, key});
            writers << writer;
        }
        for (QProcess *writer : writers) {
            QVERIFY(writer->waitForFinished(60000));
            QCOMPARE(writer->exitCode(), 0);
            delete writer;
        }
        const SettingsFile settings(folder);
        QCOMPARE(settings.readString(SettingKey::OutputFolder), QString::number(WriteManyCount - 1));
        QCOMPARE(settings.readString(SettingKey::Action), QString::number(WriteManyCount - 1));
    }

    void translation_lookups()
    {
        QTemporaryDir program;
        QDir(program.path()).mkdir("Languages");
        const QString languages = program.filePath("Languages/");
        QVERIFY(testsupport::writeFile(languages + "german.lang.txt",
                   "\xef\xbb\xbf; heading\r\n{OK}\r\n {Cancel}Nein\r\n{Copy} Kopieren\n{copy}klein\n"
                   "{Copy}zweite\r{a}b}Klammer\n{About %s}\xc3\x9c" "ber %s\r\n{INFO:Translated By}Anna, Ben\r\n"));
        QVERIFY(testsupport::writeFile(languages + "Broken.lang.txt", "{OK}J\xff\n"));
        QVERIFY(testsupport::writeFile(languages + "Marked.lang.txt", "\xef\xbb\xbf{OK}J\xff\r\n{Copy}K\xc3\xb6pie\r\n"));
        QVERIFY(testsupport::writeFile(languages + "odd_lang.txt", "{OK}Odd\n"));
        QVERIFY(testsupport::writeFile(languages + "LanguageCodes.csv", "1031 ; German.lang.txt\n 1031 , German.lang.txt \n1055,x,y.lang.txt\n"));

        // Automatic choice: the table names German.lang.txt, the folder spells it german.lang.txt.
        loadLanguageFile(QString(), program.path(), 1031);
        QCOMPARE(languageState().languageName, QStringLiteral("german"));
        QCOMPARE(languageState().languageFileNames, QStringList({"Broken.lang.txt", "Marked.lang.txt", "german.lang.txt", "odd_lang.txt"}));
        QCOMPARE(translateText("OK"), QStringLiteral("OK"));         // empty translation
        QCOMPARE(translateText("Cancel"), QStringLiteral("Cancel")); // leading blank: not an entry
        QCOMPARE(translateText("Copy"), QStringLiteral(" Kopieren")); // first of two, blank kept
        QCOMPARE(translateText("About %s").replace("%s", "Quillmere"), QStringLiteral("Über Quillmere"));
        QCOMPARE(translateText("Missing"), QStringLiteral("Missing"));
        QCOMPARE(translateText("a}b"), QStringLiteral("Klammer")); // a brace in the text itself
        QCOMPARE(translateText("a"), QStringLiteral("b}Klammer"));
        QCOMPARE(lookupLanguageEntry("INFO:Translated By", languageState().translationLines), QStringLiteral("Anna, Ben"));
        QCOMPARE(lookupLanguageEntry("INFO:Translated By", {}), QStringLiteral("INFO:Translated By"));
        QCOMPARE(lookupLanguageEntry("OK", {"{OK}"}), QString());

        // Code not in the table, the pinned English setting, a non-UTF-8 file, a name without ".lang.txt".
        loadLanguageFile(QString(), program.path(), 1036);
        QVERIFY(languageState().languageFilePath.isEmpty());
        loadLanguageFile("English.lang.txt", program.path(), 1031);
        QCOMPARE(translateText("Copy"), QStringLiteral("Copy"));
        loadLanguageFile("Broken.lang.txt", program.path());
        QCOMPARE(translateText("OK"), QStringLiteral("OK"));
        // With a UTF-8 mark the file is read: only the damaged line's character is replaced.
        loadLanguageFile("Marked.lang.txt", program.path());
        QCOMPARE(translateText("OK"), QStringLiteral("J\uFFFD"));
        QCOMPARE(translateText("Copy"), QStringLiteral("Köpie"));
        loadLanguageFile("odd_lang.txt", program.path());
        QCOMPARE(languageState().languageName, QString());
        QCOMPARE(translateText("OK"), QStringLiteral("Odd"));
        QCOMPARE(languageFileForId(languages + "LanguageCodes.csv", 1055), QStringLiteral("x,y.lang.txt"));

        // Keys match with their exact case: "{copy}" before "{Copy}" is another text's entry.
        QCOMPARE(lookupLanguageEntry("Copy", {"{copy}klein", "{COPY}GROSS", "{Copy}Kopieren"}), QStringLiteral("Kopieren"));
        // The first matching line of the code table decides.
        QVERIFY(testsupport::writeFile(languages + "LanguageCodes.csv", "1036,first.lang.txt\n1036,second.lang.txt\n"));
        QCOMPARE(languageFileForId(languages + "LanguageCodes.csv", 1036), QStringLiteral("first.lang.txt"));
        // A folder with a language file's name is no language.
        QVERIFY(QDir(languages).mkdir("Folder.lang.txt"));
        QStringList names;
        listLanguageFiles(languages, names);
        QVERIFY(!names.contains("Folder.lang.txt"));
        QVERIFY(names.contains("german.lang.txt"));

        QTemporaryDir noLanguages;
        loadLanguageFile("german.lang.txt", noLanguages.path());
        QCOMPARE(translateText("Copy"), QStringLiteral("Copy"));
        resetLanguageState();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == DataFoldersOption)
        return dataFolders(arguments[2], arguments[3]);
    if (arguments.size() == 3 && arguments[1] == ClearMarkOption)
        return clearMark(arguments[2]);
    if (arguments.size() == 4 && arguments[1] == WriteManyOption)
        return writeMany(arguments[2], arguments[3]);
    if (arguments.size() == 2 && arguments[1] == LocaleNameOption) {
        std::puts(qPrintable(quillmere::currentLocaleName()));
        return 0;
    }
    if (argc == 3 && qstrcmp(argv[1], ProbeWritableOption) == 0) {
        std::puts(isFolderWritable(QString::fromLocal8Bit(argv[2])) ? "writable" : "not writable");
        return 0;
    }
    CommonTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_common.moc"
