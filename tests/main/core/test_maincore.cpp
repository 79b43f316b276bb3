/*
 * Checks the parts of the main program that need no window: option words, the job file, window
 * placement, scaling, trimming, menu accelerators, required files, the restart script and the help
 * address. The job file tests follow the data both ways: jobFileLines() builds the lines,
 * writeJobFile() stores them, and readJobFile() and restoredEntries() read them back. Recognition
 * functions are passed in as lambdas and screens as plain rectangles, so results do not depend on
 * the machine's variables, drives or monitors. Tests that touch the disk each make their own
 * temporary folder, so no test relies on another having run.
 */
#include "common/accelerators.h"
#include "common/jobfile.h"
#include "common/optionwords.h"
#include "main/core/onlinehelp.h"
#include "main/core/placement.h"
#include "main/core/requiredfiles.h"
#include "main/core/restartscript.h"
#include "main/core/scaling.h"
#include "common/texttrim.h"

#include <algorithm>

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

// Qt Test finds the tests through the meta-object, so a new one must be a private slot here. As
// the class lives in a .cpp file, the generated .moc has to be included at the end.
class TestMainCore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: X_data() fills a table, then X() runs once for each row. A
    // renamed test needs its _data slot renamed with it, or QFETCH finds no data.
    void optionWords_data();
    void optionWords();
    void jobFileLines_recognitionsRunInOrderAndOnlyWhenOn();
    void jobFile_lineBreaksNeverWritten_data();
    void jobFile_lineBreaksNeverWritten();
    void readJobFile_markedFileWithInvalidByte();
    void restoredEntries_skipOnlyExactTargetLines();
    void placementPlan_data();
    void placementPlan();
    void placementWrites_byWindowMode();
    void mulDiv_roundsHalvesAwayFromZero_data();
    void mulDiv_roundsHalvesAwayFromZero();
    void trim_removesBlanksAndControlsOnly();
    void accelerators_uniqueWithinMenu();
    void requiredFiles_missingOrNotRunnable();
    void restartScript_quotesAnyPathForTheShell_data();
    void restartScript_quotesAnyPathForTheShell();
    void onlineHelpAddress_lowersAsciiAndJoinsBlanks();
};

// The words come in a fixed order: autoclose, method, folder structure, existing files. The lists
// are compared in order, so a swapped pair fails too.
void TestMainCore::optionWords_data()
{
    QTest::addColumn<bool>("autoClose");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("mergeType");
    QTest::addColumn<int>("existing");
    QTest::addColumn<QStringList>("words");

    // The enums go through the table as plain ints and are cast back in optionWords().
    const int copy = int(MergeMethod::Copy), move = int(MergeMethod::Move);
    const int root = int(MergeType::IntoRoot), tree = int(MergeType::PreserveFolderStructure);
    const int numbered = int(ExistingFiles::CreateNumberedCopy), keep = int(ExistingFiles::PreserveOriginalFile),
              overwrite = int(ExistingFiles::Overwrite);
    // Copy and into-root have no word of their own, so only the existing-files choice shows up.
    QTest::newRow("initial choices") << false << copy << root << numbered << QStringList{"createnumberedcopy"};
    QTest::newRow("everything on") << true << move << tree << keep
                                   << QStringList{"autoclose", "move", "preservefolderstructure",
                                                  "preserveoriginalfile"};
    // Overwrite has no word either; with copy and into-root the list ends up empty.
    QTest::newRow("overwrite into root by copy") << false << copy << root << overwrite << QStringList{};
    QTest::newRow("existing-files word kept with structure")
        << false << copy << tree << numbered << QStringList{"preservefolderstructure", "createnumberedcopy"};
}

void TestMainCore::optionWords()
{
    QFETCH(bool, autoClose);
    QFETCH(int, method);
    QFETCH(int, mergeType);
    QFETCH(int, existing);
    QFETCH(QStringList, words);
    const LaunchOptions options{autoClose, MergeMethod(method), MergeType(mergeType), ExistingFiles(existing)};
    QCOMPARE(buildOptionWords(options), words);
}

// Each lambda notes its call in a shared list, which shows both whether a recognition ran and in
// which order.
void TestMainCore::jobFileLines_recognitionsRunInOrderAndOnlyWhenOn()
{
    QStringList calls;
    JobFileRecognitions recognitions;
    recognitions.environmentVariables = [&](const QStringList &lines) {
        calls << "env";
        QStringList out = lines;
        out.replaceInStrings("%HOME%", "/home/u");
        return out;
    };
    // Changes nothing, but still records that it was called, so its place after the variables can
    // be checked.
    recognitions.networkDrives = [&](const QStringList &lines) {
        calls << "net";
        return lines;
    };
    const QStringList entries{"%HOME%/a", "/b"};
    // With both switches off the variable stays as typed, in the target line as well as in the
    // entry.
    QCOMPARE(jobFileLines("%HOME%/t", entries, {}, recognitions),
             (QStringList{"OutputFolder:%HOME%/t", "%HOME%/a", "/b"}));
    // Has to come before the next call, since the list of calls is never cleared.
    QVERIFY(calls.isEmpty());
    // The target line goes through the recognitions too: %HOME%/t becomes /home/u/t behind the
    // prefix.
    QCOMPARE(jobFileLines("%HOME%/t", entries, {true, true}, recognitions),
             (QStringList{"OutputFolder:/home/u/t", "/home/u/a", "/b"}));
    QCOMPARE(calls, (QStringList{"env", "net"}));
    // Without the recognition functions the switches pass the lines unchanged.
    QCOMPARE(jobFileLines(" /t ", {"/a"}, {true, true}, {}), (QStringList{"OutputFolder: /t ", "/a"}));
    // An empty line is no folder: never written as a source, whether listed or left by a recognition.
    recognitions.networkDrives = [](const QStringList &lines) { return lines + QStringList{""}; };
    // Three empty lines are dropped here: the two listed around /a and the one the drive
    // recognition appends.
    QCOMPARE(jobFileLines("/t", {"", "/a", ""}, {true, true}, recognitions),
             (QStringList{"OutputFolder:/t", "/a"}));
}

// A line break inside a folder name would become an extra line in the job file, and so an extra
// folder: "/t\n/victim" would add /victim as a source. Each row says where the break is found and
// which text is named for it.
void TestMainCore::jobFile_lineBreaksNeverWritten_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("source"); // JobLineBreak::Source
    QTest::addColumn<QString>("named");

    using Source = JobLineBreak::Source;
    // %OTHER% looks like a variable but is not reported as holding a break, so an unknown name
    // does not block the job.
    QTest::newRow("clean") << "/t" << QStringList{"/a", "%OTHER%"} << int(Source::None) << QString();
    // For a break in the text itself the whole target or entry is named; for a variable only the
    // variable is.
    QTest::newRow("target LF") << "/t\n/victim" << QStringList{"/a"} << int(Source::Target) << "/t\n/victim";
    QTest::newRow("entry CR") << "/t" << QStringList{"/a", "/b\r/victim"} << int(Source::Entry) << "/b\r/victim";
    // Written in lower case here but named in upper case: the text reported is what
    // variableWithLineBreak returns, not what was typed.
    QTest::newRow("variable in target") << "%break%/t" << QStringList{"/a"} << int(Source::Variable) << "%BREAK%";
    QTest::newRow("variable in entry") << "/t" << QStringList{"/a", "x%BREAK%"} << int(Source::Variable)
                                       << "%BREAK%";
}

void TestMainCore::jobFile_lineBreaksNeverWritten()
{
    QFETCH(QString, target);
    QFETCH(QStringList, entries);
    QFETCH(int, source);
    QFETCH(QString, named);
    // "%BREAK%" holds a line break; it counts only while the variables are recognized.
    JobFileRecognitions recognitions;
    recognitions.environmentVariables = [](const QStringList &lines) {
        QStringList out = lines;
        out.replaceInStrings("%BREAK%", "/x\r\n/victim", Qt::CaseInsensitive);
        return out;
    };
    recognitions.variableWithLineBreak = [](const QString &line) {
        return line.contains("%BREAK%", Qt::CaseInsensitive) ? QString("%BREAK%") : QString();
    };
    // Variables on, network drives off; no drive function is set in this test.
    const JobFileChoices on{true, false};
    const JobLineBreak found = findJobLineBreak(target, entries, on, recognitions);
    QCOMPARE(int(found.source), source);
    QCOMPARE(found.text, named);
    // The same input without recognition is accepted, because the variable's name is then written
    // literally and its value never reaches the file.
    if (source == int(JobLineBreak::Source::Variable))
        QCOMPARE(int(findJobLineBreak(target, entries, {}, recognitions).source), int(JobLineBreak::Source::None));

    // Whatever the window checks, the writer itself never puts such a line into the file.
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // An earlier job file, so that a refused write can be told from one that empties or truncates
    // the file first.
    const QByteArray before("\xEF\xBB\xBFOutputFolder:/old\r\n/old\r\n");
    QFile file(jobFilePath(folder));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    // The lines are built with the variables expanded, so the CR LF from %BREAK% is really in the
    // list handed to the writer.
    const quillmere::platform::Status written = writeJobFile(folder, jobFileLines(target, entries, on, recognitions));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The finder and the writer must agree: the write succeeds exactly in the rows where no break
    // was found.
    QCOMPARE(written.ok(), source == int(JobLineBreak::Source::None));
    if (!written)
        QCOMPARE(file.readAll(), before);
}

void TestMainCore::readJobFile_markedFileWithInvalidByte()
{
    // The worker's side: the mark decides UTF-8, so line 1 is still the target line and only the
    // damaged line loses its character.
    QTemporaryDir dir;
    QFile file(jobFilePath(dir.path() + "/"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The target's C3 A9 is valid UTF-8 for é. The lone E9 in the second line is not, and comes
    // back as U+FFFD instead of switching the whole file to another encoding.
    file.write("\xef\xbb\xbfOutputFolder:/t\xc3\xa9\r\n/caf\xe9\r\n");
    file.close();
    const MergeJob job = readJobFile(file.fileName());
    QCOMPARE(job.targetFolder, QString("/t\u00e9"));
    QCOMPARE(job.sourceFolders(), QStringList{"/caf\uFFFD"});
}

// Without the UTF-8 mark the bytes decide the encoding: the lone E9 makes the file read as
// Windows-1252, where it is é. Compare readJobFile_markedFileWithInvalidByte(), where the mark
// rules that out.
void TestMainCore::restoredEntries_skipOnlyExactTargetLines()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    QFile file(jobFilePath(folder));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Windows-1252 "é" (not UTF-8), a second target line, a prefix in other case, an empty line.
    file.write("OutputFolder:/t\r\n/caf\xe9\r\nOutputFolder:/x\r\noutputfolder:/y\r\n\r\n/z");
    file.close();
    // Both target lines go, wherever they stand. The lower-case prefix counts as an ordinary
    // entry, the empty line is kept, and the last line is read although no line break ends it.
    QCOMPARE(restoredEntries(folder), (QStringList{QString::fromUtf8("/café"), "outputfolder:/y", "", "/z"}));
    // A folder without a job file gives an empty list.
    QVERIFY(restoredEntries(folder + "missing/").isEmpty());
}

// Stored values are settings from an earlier run, perhaps with other screens or another scale, so
// the rows cover positions and sizes that no longer fit.
void TestMainCore::placementPlan_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("maximized");

    // Initial size 560x600. Screens in device pixels: a 1600x1000 primary with a 32-pixel panel
    // along its top, and a 1280x1024 screen to its right with the same panel; divided by the scale.
    const QPoint centre(520, 216);
    // Centred in the available area, not the whole screen: x = (1600 - 560) / 2 = 520, y = 32 +
    // (968 - 600) / 2 = 216.
    const QSize initial(560, 600);
    QTest::newRow("nothing stored") << "" << "" << 0 << 0 << "" << 1 << centre << initial << false;
    // At scale 2 the primary's available area is 800x484 from y 16. The height 600 is cut to 484
    // and x = (800 - 560) / 2 = 120.
    QTest::newRow("nothing stored, scale 2: shrunk to the screen")
        << "" << "" << 0 << 0 << "" << 2 << QPoint(120, 16) << QSize(560, 484) << false;
    // Half a position is no position; the window is centred as if neither had been stored.
    QTest::newRow("left without top") << "10" << "" << 0 << 0 << "" << 1 << centre << initial << false;
    QTest::newRow("kept where it lies") << "10" << "40" << 700 << 500 << "" << 1 << QPoint(10, 40) << QSize(700, 500)
                                        << false;
    QTest::newRow("under the panel") << "10" << "0" << 700 << 500 << "" << 1 << QPoint(10, 32) << QSize(700, 500)
                                     << false;
    QTest::newRow("off the left edge") << "-20" << "100" << 0 << 0 << "" << 1 << QPoint(0, 100) << initial << false;
    // The window spans x 1200 to 1900, with 400 of its 700 pixels on the primary. It is therefore
    // moved left to 1600 - 700 = 900 rather than on to the second screen.
    QTest::newRow("mostly on the primary, over its right edge")
        << "1200" << "100" << 700 << 500 << "" << 1 << QPoint(900, 100) << QSize(700, 500) << false;
    QTest::newRow("on the second screen") << "2000" << "100" << 700 << 500 << "" << 1 << QPoint(2000, 100)
                                          << QSize(700, 500) << false;
    // At scale 2 the second screen's available area starts at (800, 16) and measures 640x496. The
    // stored x 1000 lies on it, so the window stays there: x is pulled back to 1440 - 560 = 880
    // and the height cut to 496.
    QTest::newRow("saved at scale 1, restored at scale 2")
        << "1000" << "500" << 560 << 600 << "" << 2 << QPoint(880, 16) << QSize(560, 496) << false;
    QTest::newRow("off every screen, scale 2")
        << "5000" << "-3000" << 0 << 0 << "" << 2 << QPoint(120, 16) << QSize(560, 484) << false;
    // The far edges of these would pass the largest coordinate and wrap round to the screens.
    QTest::newRow("near the largest coordinate") << "0" << "2147483600" << 0 << 0 << "" << 1 << centre << initial
                                                 << false;
    QTest::newRow("largest coordinates") << "2147483647" << "2147483647" << 0 << 0 << "" << 1 << centre << initial
                                         << false;
    QTest::newRow("smallest coordinates") << "-2147483648" << "-2147483648" << 0 << 0 << "" << 1 << centre
                                          << initial << false;
    // Width and height are judged separately: 2000 falls back to 560 while 900 is kept, which
    // gives y = 32 + (968 - 900) / 2 = 66.
    QTest::newRow("too wide ignored, height fits") << "" << "" << 2000 << 900 << "" << 1 << QPoint(520, 66)
                                                   << QSize(560, 900) << false;
    // A size equal to the full screen is accepted, then cut by the panel from 1000 to 968 and
    // moved below it.
    QTest::newRow("exactly screen size") << "0" << "0" << 1600 << 1000 << "" << 1 << QPoint(0, 32)
                                         << QSize(1600, 968) << false;
    QTest::newRow("negative size ignored") << "" << "" << -5 << -5 << "" << 1 << centre << initial << false;
    // A maximized window still gets a normal position and size.
    QTest::newRow("maximized") << "" << "" << 0 << 0 << "Maximized" << 1 << centre << initial << true;
    QTest::newRow("other case is normal") << "" << "" << 0 << 0 << "maximized" << 1 << centre << initial << false;
}

void TestMainCore::placementPlan()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, state);
    QFETCH(int, scale);
    StoredPlacement stored;
    // An empty column leaves the value unset, which is different from a stored 0.
    if (!left.isEmpty())
        stored.left = left.toInt();
    if (!top.isEmpty())
        stored.top = top.toInt();
    stored.width = width;
    stored.height = height;
    stored.windowState = state;
    // Turns device pixels into the logical ones the plan works in; at scale 2 the second screen
    // becomes 640x512 at (800, 0).
    const auto logical = [scale](int x, int y, int w, int h) { return QRect(x / scale, y / scale, w / scale, h / scale); };
    // Each screen is its full area followed by the area left beside the panel; the primary comes
    // first.
    ScreenLayout layout;
    layout.screens = {{logical(0, 0, 1600, 1000), logical(0, 32, 1600, 968)},
                      {logical(1600, 0, 1280, 1024), logical(1600, 32, 1280, 992)}};
    const PlacementPlan plan = planPlacement(stored, QSize(560, 600), layout);
    QTEST(plan.position, "position");
    QTEST(plan.size, "size");
    QTEST(plan.maximized, "maximized");
    const QRect frame(plan.position, plan.size);
    // Holds for every row, whatever position it expects, so a new row with a wrong expectation of
    // its own is caught here as well.
    QVERIFY2(std::any_of(layout.screens.cbegin(), layout.screens.cend(),
                         [&](const ScreenArea &screen) { return screen.available.contains(frame); }),
             "the window lies wholly inside one screen's available area");
}

void TestMainCore::placementWrites_byWindowMode()
{
    // Four different numbers, so that a swapped edge or side shows. Height is written before
    // width.
    const auto normal = placementWrites(WindowMode::Normal, QRect(1, 2, 300, 400));
    QCOMPARE(normal.size(), 5);
    QCOMPARE(normal[0], std::make_pair(SettingKey::Left, QString("1")));
    QCOMPARE(normal[1], std::make_pair(SettingKey::Top, QString("2")));
    QCOMPARE(normal[2], std::make_pair(SettingKey::Height, QString("400")));
    QCOMPARE(normal[3], std::make_pair(SettingKey::Width, QString("300")));
    QCOMPARE(normal[4], std::make_pair(SettingKey::WindowState, QString("Normal")));
    // Only the state is written: the maximized rectangle must not replace the stored normal
    // position and size.
    const auto maximized = placementWrites(WindowMode::Maximized, QRect(0, 0, 1, 1));
    QCOMPARE(maximized.size(), 1);
    QCOMPARE(maximized[0], std::make_pair(SettingKey::WindowState, QString("Maximized")));
    // A minimized window writes nothing, so the earlier settings stay as they were.
    QVERIFY(placementWrites(WindowMode::Minimized, QRect(0, 0, 1, 1)).isEmpty());
}

void TestMainCore::mulDiv_roundsHalvesAwayFromZero_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("result");
    // 30 * 144 / 96 = 45, a length for 96 dpi carried over to 144 dpi.
    QTest::newRow("30 at 144 dpi") << 30 << 144 << 96 << 45;
    QTest::newRow("26 at 144 dpi") << 26 << 144 << 96 << 39;
    QTest::newRow("96 dpi unchanged") << 26 << 96 << 96 << 26;
    // 1 * 3 / 2 is 1.5 and becomes 2; the next row mirrors it, -1.5 to -2, where rounding towards
    // plus infinity would give -1.
    QTest::newRow("half rounds up") << 1 << 3 << 2 << 2;
    QTest::newRow("negative half rounds down") << -1 << 3 << 2 << -2;
    // A zero denominator gives 0 instead of a division by zero.
    QTest::newRow("zero denominator") << 5 << 5 << 0 << 0;
    // The product 6000000000 does not fit into 32 bits although the result does, so the
    // multiplication needs a wider type.
    QTest::newRow("no overflow") << 2000000000 << 3 << 4 << 1500000000;
}

void TestMainCore::mulDiv_roundsHalvesAwayFromZero()
{
    QFETCH(int, number);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QTEST(mulDiv(number, numerator, denominator), "result");
}

void TestMainCore::trim_removesBlanksAndControlsOnly()
{
    // Tabs, line breaks and the control character 01 go from both ends, while the blank inside the
    // name stays.
    QCOMPARE(trimBlanksAndControls(QString(" \t\r\n/a b\x01 ")), QString("/a b"));
    // Nothing but blanks leaves an empty string; QString() compares equal to any empty string,
    // null or not.
    QCOMPARE(trimBlanksAndControls("   "), QString());
    // A no-break space is a character of the name, not a blank.
    QCOMPARE(trimBlanksAndControls(QString::fromUtf8(" /a\u00a0")), QString::fromUtf8("/a\u00a0"));
}

void TestMainCore::accelerators_uniqueWithinMenu()
{
    // "Save As..." takes S first, so "Save Operation File..." moves on to its next word start, O.
    QCOMPARE(withAccelerators({"Clear", "Load...", "Save As...", "Save Operation File...", "Exit"}),
             (QStringList{"&Clear", "&Load...", "&Save As...", "Save &Operation File...", "&Exit"}));
    // Word starts first, then any free letter; a translation's own "&" stays visible.
    QCOMPARE(withAccelerators({"Add", "Add", "A&B", "..."}), (QStringList{"&Add", "A&dd", "A&&&B", "..."}));
}

void TestMainCore::requiredFiles_missingOrNotRunnable()
{
    QTemporaryDir dir;
    QCOMPARE(missingRequiredFiles(dir.path()), QStringList{"merge"});
    // One name and several names have different wording; the names stand one to a line.
    QCOMPARE(requiredFilesMessage({"merge"}),
             QString("A required file is missing:\n\nmerge\n\nPlease reinstall the software."));
    QCOMPARE(requiredFilesMessage({"a", "b"}),
             QString("Required files are missing:\n\na\nb\n\nPlease reinstall the software."));
    // An empty file is enough, since only its presence and its execute permission are looked at.
    QFile merge(dir.path() + "/merge");
    QVERIFY(merge.open(QIODevice::WriteOnly));
    merge.close();
    QCOMPARE(missingRequiredFiles(dir.path()), QStringList{"merge"}); // not executable
    merge.setPermissions(merge.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    QVERIFY(missingRequiredFiles(dir.path()).isEmpty());
}

// The names hold characters the shell would otherwise act on: blanks, both kinds of quotes, a
// variable, a command in backticks and a command separator.
void TestMainCore::restartScript_quotesAnyPathForTheShell_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "quillmere";
    QTest::newRow("blanks and quotes") << "it's a \"prog\" $HOME `x`";
    // Unquoted, the command would end at the semicolon and the rest would run as a second command.
    QTest::newRow("semicolon") << "a;touch pwned";
}

void TestMainCore::restartScript_quotesAnyPathForTheShell()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // The script runs a program that records its own path; the script must name it exactly.
    const QString program = folder + name;
    QFile fake(program);
    QVERIFY(fake.open(QIODevice::WriteOnly));
    // $0 is the path the program was started by. printf '%s' adds no line break, so ran.txt can be
    // compared with the path exactly.
    fake.write("#!/bin/sh\nprintf '%s' \"$0\" > \"$(dirname \"$0\")/ran.txt\"\n");
    // Closing writes out the buffered text; a file still open for writing may also be refused for
    // execution.
    fake.close();
    fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    QVERIFY(writeRestartScript(folder, program).ok());

    QFile script(restartScriptPath(folder));
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = script.readAll().split('\n');
    QCOMPARE(lines.value(0), QByteArray("#!/bin/sh"));
    QCOMPARE(lines.value(1), QByteArray("sleep 1"));
    QProcess shell;
    // The script is handed to the shell as an argument, so this run does not depend on its execute
    // permission.
    shell.start("/bin/sh", {restartScriptPath(folder)});
    // The limit has to stay well above the script's own one-second sleep.
    QVERIFY(shell.waitForFinished(10000));
    QFile ran(folder + "ran.txt");
    QVERIFY(ran.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(ran.readAll()), program);
    QVERIFY(!QFile::exists(folder + "pwned"));
}

// The name becomes the last part of the path: lower case, blanks turned into hyphens, a slash at
// the end. The base address must bring its own closing slash, which the last check here makes sure
// of.
void TestMainCore::onlineHelpAddress_lowersAsciiAndJoinsBlanks()
{
    QCOMPARE(onlineHelpAddress("https://host.example/help/", "Quillmere").toString(),
             QString("https://host.example/help/quillmere/"));
    QCOMPARE(onlineHelpAddress("https://host.example/help/", "My Tool X").toString(),
             QString("https://host.example/help/my-tool-x/"));
    QVERIFY(helpBaseAddress().endsWith("/help/"));
}

// Runs without a GUI application, so the tests need no display; windows or fonts cannot be used in
// them.
QTEST_GUILESS_MAIN(TestMainCore)
#include "test_maincore.moc"
