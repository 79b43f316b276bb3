// The chooser's decisions without a window, reading real language files in temporary folders,
// the language codes shipped for the translated languages, and the restart script.
#include "common/languageids.h"
#include "support/files.h"
#include "common/translation.h"
#include "main/core/restartscript.h"
#include "main/language/languagechoice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// The build passes the source folder in as a string literal, so the path is joined at compile
// time. The tests that use it read the language files as they lie in the source tree.
const QString ShippedLanguages = QStringLiteral(QUILLMERE_SOURCE_DIR "/assets/Languages");

// Gives a file of exactly size bytes: 35 bytes of valid lines, then a tail of x with no line end.
// The valid lines come first, so a result of "Ann" shows that the file was accepted and an empty
// one that it was refused as a whole. The size must be at least 35, or the count of padding bytes
// turns negative.
QByteArray hugeLanguageFile(qint64 size)
{
    QByteArray bytes("{INFO:Translated By}Ann\r\n{OK}Bien\r\n");
    bytes.append(QByteArray(size - bytes.size(), 'x'));
    return bytes;
}

} // namespace

class TestLanguageChoice final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and after every data row. The loaded language
    // is state shared by the whole process, so without the reset the "Bien" of one row could still
    // be there when the next row expects the plain "OK".
    void cleanup() { resetLanguageState(); }
    void entries_englishPlusFileNamesSorted_data();
    void entries_englishPlusFileNamesSorted();
    void flagName_exactEntryTextElseXx();
    void translatorLines_splitTrimmedEmptyKept_data();
    void translatorLines_splitTrimmedEmptyKept();
    void translators_readFromTheFileWhateverItHolds_data();
    void translators_readFromTheFileWhateverItHolds();
    void loadLanguageFile_badFilesGiveEnglish_data();
    void loadLanguageFile_badFilesGiveEnglish();
    void okAction_onlyAChangeAsksToRestart();
    void languageCodes_everyRegionalLocaleFindsItsFile_data();
    void languageCodes_everyRegionalLocaleFindsItsFile();
    void languageCodes_automaticChoiceLoadsTheShippedFile();
    void restartScript_startsExactlyThatProgram_data();
    void restartScript_startsExactlyThatProgram();
};

void TestLanguageChoice::entries_englishPlusFileNamesSorted_data()
{
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("no files") << QStringList() << QStringList{"English"};
    QTest::newRow("German and French") << QStringList{"German.lang.txt", "French.lang.txt"}
                                       << QStringList{"English", "French", "German"};
    // Folding puts "arabic" before "English", although lower-case letters come after upper-case
    // ones by code. "German" and "german" are equal when folded, so their exact text decides and
    // the capital comes first.
    QTest::newRow("case folded, ties by exact text")
        << QStringList{"german.lang.txt", "Klingon.lang.txt", "German.lang.txt", "arabic.lang.txt"}
        << QStringList{"arabic", "English", "German", "german", "Klingon"};
    // Up to the first ".lang.txt"; a name with nothing before it, or without it, names no language.
    QTest::newRow("odd names") << QStringList{"Germanlang.txt", ".lang.txt", "A.lang.txt.lang.txt"}
                               << QStringList{"A", "English"};
    // A file named like the built-in entry adds no second one.
    QTest::newRow("an English file") << QStringList{"English.lang.txt"} << QStringList{"English"};
}

void TestLanguageChoice::entries_englishPlusFileNamesSorted()
{
    QFETCH(QStringList, fileNames);
    QFETCH(QStringList, entries);
    QCOMPARE(languageEntries(fileNames), entries);
    // A null name and a name that is not in the list both fall back to English. The last entry is
    // present in every row, since each expected list holds at least "English", so constLast()
    // never meets an empty list.
    QCOMPARE(initialEntry(entries, QString()), QString("English"));
    QCOMPARE(initialEntry(entries, entries.constLast()), entries.constLast());
    QCOMPARE(initialEntry(entries, "Missing"), QString("English"));
}

void TestLanguageChoice::flagName_exactEntryTextElseXx()
{
    QCOMPARE(flagName("English"), QString("flag"));
    QCOMPARE(flagName("German"), QString("de"));
    QCOMPARE(flagName("Japanese"), QString("jp"));
    QCOMPARE(flagName("PortugueseBrazil"), QString("br"));
    QCOMPARE(flagName("PortuguesePortugal"), QString("pt"));
    QCOMPARE(flagName("Vietnamese"), QString("vi"));
    // The lookup neither folds case nor trims: another case, a trailing blank, an unknown name and
    // an empty one all end at "xx".
    QCOMPARE(flagName("german"), QString("xx"));
    QCOMPARE(flagName("German "), QString("xx"));
    QCOMPARE(flagName("Klingon"), QString("xx"));
    QCOMPARE(flagName(""), QString("xx"));
}

void TestLanguageChoice::translatorLines_splitTrimmedEmptyKept_data()
{
    QTest::addColumn<QString>("translators");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one") << "The Quillmere team" << QStringList{"The Quillmere team"};
    QTest::newRow("two") << " Ann Smith ,Bob\t" << QStringList{"Ann Smith", "Bob"};
    // Four commas make five parts. The fourth part is a single blank, which trimming turns into an
    // empty line that still counts.
    QTest::newRow("empty parts") << ",Ann,, ," << QStringList{"", "Ann", "", "", ""};
    // Empty text gives one empty line, not an empty list.
    QTest::newRow("nothing") << "" << QStringList{""};
}

void TestLanguageChoice::translatorLines_splitTrimmedEmptyKept()
{
    QFETCH(QString, translators);
    QFETCH(QStringList, lines);
    QCOMPARE(translatorLines(translators), lines);
}

void TestLanguageChoice::translators_readFromTheFileWhateverItHolds_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "folder": a folder of that name; "missing": no file
    QTest::addColumn<QString>("translators");
    QTest::newRow("two names") << QByteArray("Title\r\n{INFO:Translated By}Ann, Bob\r\n") << "Ann, Bob";
    // The mark's three bytes stand before the brace. They have to be skipped, because a brace that
    // is not first on its line starts no entry, as the "leading blank" row shows.
    QTest::newRow("byte-order mark, CR line ends")
        << QByteArray("\xEF\xBB\xBF{INFO:Translated By}Ann\r{OK}Bien\r") << "Ann";
    QTest::newRow("empty value") << QByteArray("{INFO:Translated By}\n") << "";
    // A readable file without the entry gives the key itself, while a file that cannot be used
    // gives an empty text. The rows below keep these two outcomes apart.
    QTest::newRow("no such line") << QByteArray("{OK}Bien\n") << "INFO:Translated By";
    QTest::newRow("empty file") << QByteArray() << "INFO:Translated By";
    QTest::newRow("line without closing brace") << QByteArray("{INFO:Translated By Ann\n") << "INFO:Translated By";
    QTest::newRow("leading blank") << QByteArray(" {INFO:Translated By}Ann\n") << "INFO:Translated By";
    QTest::newRow("duplicate keys: the first counts")
        << QByteArray("{INFO:Translated By}First\n{INFO:Translated By}Second\n") << "First";
    // In UTF-8 the byte E9 opens a three-byte sequence, and the line end after it cannot continue
    // one. The whole file is refused, so not even "Jos" comes back.
    QTest::newRow("not UTF-8") << QByteArray("{INFO:Translated By}Jos\xE9\n") << "";
    // The length is given because the text holds zero bytes; without it the array would end after
    // the first three. The byte FF can occur nowhere in UTF-8.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE{\0I\0", 6) << "";
    // This row and the next stand on both sides of the limit: a file of exactly
    // MaxLanguageFileBytes is still read, and one byte more is refused.
    QTest::newRow("exactly 1 MiB") << hugeLanguageFile(MaxLanguageFileBytes) << "Ann";
    QTest::newRow("over 1 MiB") << hugeLanguageFile(MaxLanguageFileBytes + 1) << "";
    QTest::newRow("a folder") << QByteArray("folder") << "";
    QTest::newRow("missing") << QByteArray("missing") << "";
}

void TestLanguageChoice::translators_readFromTheFileWhateverItHolds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, translators);
    QTemporaryDir folder;
    const QString path = folder.path() + "/Some.lang.txt";
    // The two marker words are never written as content. A folder at the file's path exists but
    // cannot be read as a file, and "missing" leaves the path empty.
    if (bytes == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (bytes != "missing")
        QVERIFY(testsupport::writeFile(path, bytes));
    QCOMPARE(translatorsOf("Some", folder.path()), translators);
    // English needs no file: its texts are the maker's own.
    QCOMPARE(translatorsOf("English", folder.path()), QString("Kestrin"));
}

void TestLanguageChoice::loadLanguageFile_badFilesGiveEnglish_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("ok");
    // The last column is what translateText("OK") must give afterwards. A file that is refused
    // leaves the key as its own text, which is the English wording.
    QTest::newRow("readable") << QByteArray("{OK}Bien\n") << "Test.lang.txt" << "Bien";
    QTest::newRow("not UTF-8") << QByteArray("{OK}Bien\xE9\n") << "Test.lang.txt" << "OK";
    QTest::newRow("empty") << QByteArray() << "Test.lang.txt" << "OK";
    QTest::newRow("no closing braces") << QByteArray("{OK Bien\n{OK\n") << "Test.lang.txt" << "OK";
    // The {OK} line lies well inside the limit, yet the expected text is "OK": an oversized file
    // is dropped whole, not cut off.
    QTest::newRow("over 1 MiB") << hugeLanguageFile(MaxLanguageFileBytes + 1) << "Test.lang.txt" << "OK";
    QTest::newRow("a folder") << QByteArray("folder") << "Test.lang.txt" << "OK";
    // The good file is still written as Test.lang.txt; only the setting names another one. English
    // must come out, not the file that happens to be there.
    QTest::newRow("missing file") << QByteArray("{OK}Bien\n") << "Gone.lang.txt" << "OK";
}

void TestLanguageChoice::loadLanguageFile_badFilesGiveEnglish()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, setting);
    QFETCH(QString, ok);
    QTemporaryDir program;
    const QString path = program.path() + "/Languages/Test.lang.txt";
    QVERIFY(QDir().mkpath(program.path() + "/Languages"));
    if (bytes == "folder")
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(testsupport::writeFile(path, bytes));
    // This takes the program folder and looks in its Languages subfolder, whereas translatorsOf()
    // is given the folder that holds the files. The setting is filled in every row here; the
    // automatic-choice test passes a null one and relies on the id.
    loadLanguageFile(setting, program.path(), 1031);
    QCOMPARE(translateText("OK"), ok);
    // None of the files has an entry for "Cancel", so it stays as it is even when the file was
    // loaded.
    QCOMPARE(translateText("Cancel"), QString("Cancel"));
}

void TestLanguageChoice::okAction_onlyAChangeAsksToRestart()
{
    QCOMPARE(okAction("German", "German"), OkAction::Close);
    QCOMPARE(okAction("English", "German"), OkAction::AskToRestart);
    // Case counts here, as it does in the list, where "german" and "German" can stand side by side
    // as two entries.
    QCOMPARE(okAction("german", "German"), OkAction::AskToRestart);
    // English is stored under a file name too, although it needs no file. That keeps a chosen
    // English apart from an empty setting, which leaves the choice to the language id.
    QCOMPARE(languageFileSetting("English"), QString("English.lang.txt"));
}

void TestLanguageChoice::languageCodes_everyRegionalLocaleFindsItsFile_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("file");
    // The plain tag and the regional ones of a language lead to the same file, and "pt-PT" gets
    // the Brazilian one. "de_DE.UTF-8" is the form found in environment variables, with an
    // underscore and an encoding.
    const QList<std::pair<QString, QStringList>> languages = {
        {"German", {"de", "de-DE", "de-AT", "de-CH", "de-LU", "de-LI", "de_DE.UTF-8"}},
        {"French", {"fr", "fr-FR", "fr-BE", "fr-CA", "fr-CH", "fr-LU"}},
        {"Spanish", {"es", "es-ES", "es-MX", "es-AR", "es-CO", "es-CL", "es-PE", "es-VE", "es-US", "es-419"}},
        {"Italian", {"it", "it-IT", "it-CH"}},
        {"PortugueseBrazil", {"pt", "pt-BR", "pt-PT"}},
        {"Turkish", {"tr", "tr-TR"}},
        {"Polish", {"pl", "pl-PL"}},
        {"Japanese", {"ja", "ja-JP"}},
    };
    for (const auto &[language, locales] : languages)
        for (const QString &locale : locales)
            QTest::newRow(qPrintable(locale)) << locale << language + ".lang.txt";
    // These two tags have an id, but the table yields no file for it, so the expected name is
    // empty.
    QTest::newRow("en-US") << "en-US" << "";
    QTest::newRow("ru-RU") << "ru-RU" << "";
}

void TestLanguageChoice::languageCodes_everyRegionalLocaleFindsItsFile()
{
    QFETCH(QString, locale);
    QFETCH(QString, file);
    const unsigned id = languageIdForTag(locale);
    // Checked apart from the file name, because an unknown tag and a known id without a file could
    // otherwise both pass as an empty result in the last two rows.
    QVERIFY(id != 0);
    QCOMPARE(languageFileForId(ShippedLanguages + "/LanguageCodes.csv", id), file);
}

void TestLanguageChoice::languageCodes_automaticChoiceLoadsTheShippedFile()
{
    QTemporaryDir program;
    QVERIFY(QDir().mkpath(program.path() + "/Languages"));
    // The copy takes in LanguageCodes.csv as well, which lies in the same folder and is needed to
    // get from the id to a file.
    for (const QString &name : QDir(ShippedLanguages).entryList(QDir::Files))
        QVERIFY(QFile::copy(ShippedLanguages + "/" + name, program.path() + "/Languages/" + name));
    loadLanguageFile(QString(), program.path(), languageIdForTag("es-PE"));
    QCOMPARE(languageState().languageName, QString("Spanish"));
    QCOMPARE(translateText("Restart Application?"), QString("¿Reiniciar la aplicación?"));
    // Loaded over Spanish with no reset in between: the second load must replace both the name and
    // the texts.
    loadLanguageFile(QString(), program.path(), languageIdForTag("ja-JP"));
    QCOMPARE(languageState().languageName, QString("Japanese"));
    QCOMPARE(translateText("Yes"), QString("はい"));
}

void TestLanguageChoice::restartScript_startsExactlyThatProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "quillmere";
    QTest::newRow("blanks") << "  my  program ";
    QTest::newRow("quotes") << "it's a \"prog\"";
    // If the shell expanded or split one of these names, it would start something else, and
    // several of them would leave a file named "pwned" behind. The test looks for that file at the
    // end.
    QTest::newRow("dollar and backquotes") << "$HOME `touch pwned` $(touch pwned)";
    QTest::newRow("newline") << "first\ntouch pwned";
    QTest::newRow("separators") << "a;touch pwned&&b|c";
    QTest::newRow("non-ASCII") << "Programm für Ü";
}

void TestLanguageChoice::restartScript_startsExactlyThatProgram()
{
    QFETCH(QString, name);
    QTemporaryDir root;
    const QString data = root.path() + "/data/";
    const QString programFolder = root.path() + "/prog dir/";
    QVERIFY(QDir().mkpath(data));
    QVERIFY(QDir().mkpath(programFolder));
    // The stand-in records the path it was started as; the record goes to a fixed place.
    const QString program = programFolder + name;
    // $0 is the path the kernel hands to the interpreter, so the record shows what was really
    // started. printf '%s' adds no line end, which allows an exact comparison even for the name
    // with a newline in it.
    QVERIFY(testsupport::writeFile(program, "#!/bin/sh\nprintf '%s' \"$0\" > \"$RECORD\"\n"));
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QVERIFY(writeRestartScript(data, program).ok());
    QFile script(restartScriptPath(data));
    QVERIFY(script.open(QIODevice::ReadOnly));
    // Inside single quotes the shell expands nothing, and only the quote itself needs care: it's
    // becomes 'it'\''s', which closes the quotes, adds an escaped quote and opens them again.
    QByteArray quoted = program.toUtf8();
    quoted.replace("'", "'\\''");
    QCOMPARE(script.readAll(), "#!/bin/sh\nsleep 1\n'" + quoted + "'\n");

    QProcess check;
    // With -n the shell only parses the script and runs nothing, so a quoting error shows up here
    // before anything is started.
    check.start("/bin/sh", {"-n", restartScriptPath(data)});
    QVERIFY(check.waitForFinished(10000));
    QCOMPARE(check.exitCode(), 0);

    // Run a copy as the shell runs it: from the data folder, detached from nothing.
    const QString copy = root.path() + "/copy of start.sh";
    QVERIFY(QFile::copy(restartScriptPath(data), copy));
    QProcess run;
    // Built on the system's environment so that the shell still finds sleep by its search path.
    // RECORD reaches the program through the script, which passes its environment on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("RECORD", root.path() + "/record");
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(data);
    run.start("/bin/sh", {copy});
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitCode(), 0);
    QFile record(root.path() + "/record");
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(record.readAll()), program);
    // A stray touch would act in the working directory, which is the data folder. The program's
    // own folder is checked as well.
    QVERIFY(!QFile::exists(data + "pwned"));
    QVERIFY(!QFile::exists(programFolder + "pwned"));
}

// Runs without a GUI application, so these tests need no display or platform plugin.
QTEST_GUILESS_MAIN(TestLanguageChoice)
#include "test_languagechoice.moc"
