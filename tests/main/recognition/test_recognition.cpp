/*
 * Checks how environment entries become a list of held folders, how %name% references in lines are
 * replaced from that list, and how drive letters turn into network paths. Table-driven tests take
 * their rows from the slot of the same name ending in _data, which Qt Test runs first. The
 * expansion rows share one fixed set of variables, and drive lookups go through a fake resolver,
 * so those results don't depend on the machine. The last test chains expansion and drive rewriting
 * through the job file writer, where their order matters.
 */
#include "common/jobfile.h"
#include "main/recognition/environmentfolders.h"
#include "main/recognition/pathrecognition.h"
#include "platform/environment.h"
#include "platform/networknames.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace quillmere;
using platform::EnvironmentEntry;

namespace {

// Z: is mapped to \\server\projects; W:'s full path is itself a network path; nothing else is known.
class FakeNetworkNames final : public platform::NetworkNameResolver
{
public:
    // Q_DISABLE_COPY_MOVE declares copy and move constructors, which suppresses the implicit
    // default constructor, so it has to be requested here.
    FakeNetworkNames() = default;
    Q_DISABLE_COPY_MOVE(FakeNetworkNames)

    QString fullPath(const QString &root) const override
    {
        // W: gets a network path here while universalName knows nothing of it, so a rewritten W:
        // line can only have come from this answer.
        return root == QStringLiteral("W:\\") ? QStringLiteral("\\\\alias\\w\\") : root;
    }
    std::optional<QString> universalName(const QString &root) const override
    {
        // The root is matched with its trailing backslash; a bare "Z:" would count as unknown.
        if (root == QStringLiteral("Z:\\"))
            return QStringLiteral("\\\\server\\projects\\");
        return std::nullopt;
    }
};

// Names and values are parallel lists: the value at index i belongs to the name at index i. Data
// holds a drive path rather than a Linux one, so that its expansion gives the drive rewriting
// something to work on.
EnvironmentFolders heldVariables()
{
    EnvironmentFolders held;
    held.names = QStringList{"USERPROFILE", "A", "B", "Data"};
    held.values = QStringList{"/home/user", "/a", "/b", "Z:\\data"};
    return held;
}

} // namespace

class TestRecognition final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitEnvironmentEntry_data();
    void splitEnvironmentEntry();
    void findEnvironmentFolders_holdsExistingAbsoluteFolders();
    void findEnvironmentFolders_readsTheProcessEnvironment();
    void menuText_keepsAmpersands();
    void expandsEnvironmentVariables_data();
    void expandsEnvironmentVariables();
    void expandsEnvironmentVariables_worksInHeldOrder();
    void resolvesNetworkDrives_data();
    void resolvesNetworkDrives();
    void resolvesNetworkDrives_linuxLeavesEveryLine_data();
    void resolvesNetworkDrives_linuxLeavesEveryLine();
    void jobFileLines_expansionBeforeDriveRewriting();
};

void TestRecognition::splitEnvironmentEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "HOME=/root" << "HOME" << "/root";
    QTest::newRow("split at the first equals sign") << "OPTS=a=b" << "OPTS" << "a=b";
    QTest::newRow("empty value") << "EMPTY=" << "EMPTY" << "";
    QTest::newRow("no equals sign") << "NOEQUALS" << "" << "";
    // The value survives although the name is empty, unlike the row without an equals sign, where
    // both come back empty.
    QTest::newRow("equals sign first") << "=/tmp" << "" << "/tmp";
    QTest::newRow("empty entry") << "" << "" << "";
}

void TestRecognition::splitEnvironmentEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, value);
    // The extra parentheses keep the comma inside the braces from being read as another macro
    // argument.
    QCOMPARE(platform::splitEnvironmentEntry(entry), (EnvironmentEntry{name, value}));
}

void TestRecognition::findEnvironmentFolders_holdsExistingAbsoluteFolders()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("one")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("two")));
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/one"), dir.path() + QStringLiteral("/linked")));
    QFile file(dir.path() + QStringLiteral("/file"));
    // Opening for writing creates the file, so the FILE entry below is rejected for not being a
    // folder, not for being missing.
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString one = dir.path() + QStringLiteral("/one");

    // Second stands before first, and the expected lists keep that order, so a sorted result would
    // fail.
    const std::vector<EnvironmentEntry> entries{
        {"Second", dir.path() + QStringLiteral("/two/")}, // held without the trailing separator
        {"PATH", "/usr/bin:/bin"},                           // no folder
        {"", ""},                                            // an entry without "="
        {"EMPTY", ""},                                       // empty value
        {"", one},                                           // "=" first: names no variable
        {"RELATIVE", "."},                                   // depends on the current folder
        {"FILE", dir.path() + QStringLiteral("/file")},     // a file
        {"GONE", dir.path() + QStringLiteral("/missing")},  // no such folder
        {"first", one},                                      // letter case kept
        {"LINK", dir.path() + QStringLiteral("/linked")},   // a link to a folder counts
        {"ROOT", "/"},                                       // the root keeps its only separator
    };
    const EnvironmentFolders held = findEnvironmentFolders(entries);
    QCOMPARE(held.names, (QStringList{"Second", "first", "LINK", "ROOT"}));
    QCOMPARE(held.values,
             (QStringList{dir.path() + QStringLiteral("/two"), one, dir.path() + QStringLiteral("/linked"), "/"}));
    QCOMPARE(held.label(1), QStringLiteral("first= ") + one);
    QCOMPARE(held.folderToAdd(0), dir.path() + QStringLiteral("/two"));
}

void TestRecognition::findEnvironmentFolders_readsTheProcessEnvironment()
{
    QTemporaryDir dir;
    // The trailing slash is added on purpose: the comparison with dir.path() below passes only if
    // it was removed.
    QVERIFY(qputenv("QUILLMERE_TEST_FOLDER", QFile::encodeName(dir.path() + QStringLiteral("/"))));
    QVERIFY(qputenv("QUILLMERE_TEST_EMPTY", QByteArray()));
    const EnvironmentFolders held = findEnvironmentFolders();
    // Both variables are removed before the first check on the result, because a failing QVERIFY
    // or QCOMPARE returns at once and would leave them set for later tests.
    qunsetenv("QUILLMERE_TEST_FOLDER");
    qunsetenv("QUILLMERE_TEST_EMPTY");
    const qsizetype k = held.names.indexOf(QStringLiteral("QUILLMERE_TEST_FOLDER"));
    // indexOf gives -1 for a missing name, which must not reach at() below.
    QVERIFY(k >= 0);
    QCOMPARE(held.values.at(k), dir.path());
    QVERIFY(!held.names.contains(QStringLiteral("QUILLMERE_TEST_EMPTY")));
}

void TestRecognition::menuText_keepsAmpersands()
{
    EnvironmentFolders held;
    held.names = QStringList{"R&D"};
    held.values = QStringList{"/srv/R&D"};
    QCOMPARE(held.label(0), QStringLiteral("R&D= /srv/R&D"));
    // A single ampersand in a Qt menu text marks the shortcut letter and is not shown, so the
    // action text doubles it while the label keeps it as it is.
    QCOMPARE(held.actionText(0), QStringLiteral("R&&D= /srv/R&&D"));
}

void TestRecognition::expandsEnvironmentVariables_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name in another letter case") << "%userprofile%/Documents" << "/home/user/Documents";
    QTest::newRow("variable not held") << "%PATH%/x" << "%PATH%/x";
    QTest::newRow("twice in one line") << "%A%/x/%a%" << "/a/x//a";
    // Replacing %A% first uses up the middle percent sign: "%A%B%" becomes "/aB%", which no longer
    // contains %B%.
    QTest::newRow("overlap: earlier variable wins") << "%A%B%" << "/aB%";
    QTest::newRow("target line") << "OutputFolder:%B%/out" << "OutputFolder:/b/out";
    QTest::newRow("lone percent signs") << "50% of %%/x%" << "50% of %%/x%";
    QTest::newRow("unclosed reference") << "%A/x" << "%A/x";
    QTest::newRow("no reference") << "/plain/path" << "/plain/path";
    QTest::newRow("empty line") << "" << "";
}

void TestRecognition::expandsEnvironmentVariables()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(expandEnvironmentVariables({line}, heldVariables()), QStringList{expected});
}

void TestRecognition::expandsEnvironmentVariables_worksInHeldOrder()
{
    // A value that holds a later variable's reference is expanded again; an earlier one's is not.
    EnvironmentFolders laterReferenced;
    // X is handled first and turns "%X%" into "/v%B%"; the later pass for B then makes "/v/b". The
    // second line holds a line break and must stay one list element.
    laterReferenced.names = QStringList{"X", "B"};
    laterReferenced.values = QStringList{"/v%B%", "/b"};
    QCOMPARE(expandEnvironmentVariables({"%X%", "line\nbreak %B%"}, laterReferenced),
             (QStringList{"/v/b", "line\nbreak /b"}));
    EnvironmentFolders earlierReferenced;
    // With the order swapped, B's pass finds nothing in "%X%", and the %B% that X brings in
    // afterwards stays.
    earlierReferenced.names = QStringList{"B", "X"};
    earlierReferenced.values = QStringList{"/b", "/v%B%"};
    QCOMPARE(expandEnvironmentVariables({"%X%"}, earlierReferenced), QStringList{"/v%B%"});
    QCOMPARE(expandEnvironmentVariables({"%X%"}, EnvironmentFolders()), QStringList{"%X%"});
}

void TestRecognition::resolvesNetworkDrives_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("mapped drive") << "Z:\\Photos\\Summer" << "\\\\server\\projects\\Photos\\Summer";
    // The resolver's answer ends in a backslash, which must not remain when nothing follows the
    // drive.
    QTest::newRow("mapped drive root") << "Z:" << "\\\\server\\projects";
    QTest::newRow("local drive") << "C:\\Data" << "C:\\Data";
    QTest::newRow("already a network path") << "\\\\server\\projects\\x" << "\\\\server\\projects\\x";
    QTest::newRow("network path without share") << "\\\\server" << "\\\\server";
    // The drive isn't at the start of the line, so it stays as it is.
    QTest::newRow("target line") << "OutputFolder:Z:\\out" << "OutputFolder:Z:\\out";
    QTest::newRow("Linux path") << "/home/user" << "/home/user";
    QTest::newRow("one character") << "Z" << "Z";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("full path differs, provider not asked") << "W:\\x" << "\\\\alias\\w\\x";
}

void TestRecognition::resolvesNetworkDrives()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const FakeNetworkNames names;
    QCOMPARE(resolveNetworkDrives({line}, names), QStringList{expected});
}

void TestRecognition::resolvesNetworkDrives_linuxLeavesEveryLine_data()
{
    // One column is enough, since each line is its own expected result.
    QTest::addColumn<QString>("line");
    QTest::newRow("drive letter") << "Z:\\Photos";
    QTest::newRow("folder named like a drive") << "a:b/c";
    QTest::newRow("network path") << "\\\\server\\share\\x";
    QTest::newRow("absolute") << "/srv/share";
    QTest::newRow("target line") << "OutputFolder:/srv";
}

void TestRecognition::resolvesNetworkDrives_linuxLeavesEveryLine()
{
    QFETCH(QString, line);
    // No resolver is passed, so this runs the platform's own lookup instead of the fake.
    QCOMPARE(resolveNetworkDrives({line}), QStringList{line});
}

void TestRecognition::jobFileLines_expansionBeforeDriveRewriting()
{
    // The job file's writer applies the recognitions in its own order: %data% must become a drive
    // path before the drive is rewritten. The recognitions are wired as the window wires them, only
    // the network-name resolver is a stand-in.
    const FakeNetworkNames names;
    const EnvironmentFolders variables = heldVariables();
    JobFileRecognitions recognitions;
    // Both lambdas capture locals by reference, so variables and names must outlive the
    // jobFileLines call.
    recognitions.environmentVariables = [&](const QStringList &lines) {
        return expandEnvironmentVariables(lines, variables);
    };
    recognitions.networkDrives = [&](const QStringList &lines) { return resolveNetworkDrives(lines, names); };
    JobFileChoices choices;
    choices.recognizeEnvironmentVariables = true;
    choices.recognizeNetworkDrives = true;
    // "%data%\x" matches Data in spite of the letter case and becomes "Z:\data\x", then
    // "\\server\projects\data\x". In the reverse order the line would still begin with a percent
    // sign when drives are looked up, and would end as "Z:\data\x".
    QCOMPARE(jobFileLines("%A%", {"%data%\\x", "Z:\\y"}, choices, recognitions),
             (QStringList{"OutputFolder:/a", "\\\\server\\projects\\data\\x", "\\\\server\\projects\\y"}));
}

// Nothing here shows a widget, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestRecognition)
#include "test_recognition.moc"
