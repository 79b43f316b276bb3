// List files, operation files, the clipboard, dropped files, the command line and
// "Open Folder Location...", over real files in temporary folders.
#include "common/textfile.h"
#include "support/files.h"
#include "main/files/clipboardtext.h"
#include "main/files/commandline.h"
#include "main/job/jobmodel.h"
#include "main/files/filedrop.h"
#include "main/files/folderlocation.h"
#include "main/files/listfile.h"
#include "main/files/operationfile.h"
#include "main/folderlist/folderlistmodel.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

using namespace quillmere;

// Registers the job struct with Qt's meta-type system so that whole jobs can be table columns. The
// _data functions store them through addColumn and newRow, and the test of the same name reads the
// current row back with QFETCH, which needs this declaration.
Q_DECLARE_METATYPE(quillmere::OperationJob)

namespace {

// A file that can't be opened gives the same empty array as an empty file. Callers compare with
// bytes that are not empty, so a missing file still fails their check.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns true when the program started, ended by itself within ten seconds and returned exit code
// 0. A missing program, a crash or a refused mount all give false, which callers turn into a skip
// or a failure.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Unmounts whatever a test mounted, also when a check fails half-way.
struct MountGuard {
    // Holds folders whose mount has succeeded, in mount order. A folder is added right after its
    // mount, before any further check can leave the test.
    QStringList mountPoints;
    // Unmounts last to first, so that a mount lying on top of another goes before the one below
    // it. The test declares its guard after the QTemporaryDir, so this runs first and the
    // temporary folder is removed with nothing mounted in it.
    ~MountGuard()
    {
        for (auto it = mountPoints.crbegin(); it != mountPoints.crend(); ++it)
            run(QStringLiteral("umount"), {*it});
    }
};

// Loads the bytes into a new, empty model, so the result holds what the file gave and nothing
// else. Failures come back as a marker entry in angle brackets, which shows up in the caller's
// comparison as a readable difference.
QStringList entriesAfterLoading(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    if (!testsupport::writeFile(path, bytes))
        return {QStringLiteral("<unwritable>")};
    FolderListModel model;
    const FileResult loaded = loadListFile(model, path);
    return loaded ? model.entries() : QStringList{QStringLiteral("<failed>")};
}

// Builds a job in one expression for the tables. It does not set skipIdentical, so rows that need
// it change the returned job afterwards.
OperationJob job(MergeMethod method, MergeType type, ExistingFiles existing, const QStringList &sources,
                 const QString &target, bool noWarning = false)
{
    OperationJob result;
    result.method = method;
    result.mergeType = type;
    result.existingFiles = existing;
    result.sources = sources;
    result.target = target;
    result.noWarning = noWarning;
    return result;
}

// The euro sign tells the encodings apart: it is E2 82 AC in UTF-8, AC 20 or 20 AC in UTF-16, and
// the single byte 80 in Windows-1252, where Latin-1 has a control character.
const QString Euro = QString(QChar(0x20AC));

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot it is named after, which then runs once per row. The tests build their own folders and
// models, so they don't depend on one another or on their order.
class FilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listFile_roundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        // The order is not alphabetical, one entry is empty and one starts with blanks, so
        // sorting, dropping or trimming anywhere between saving and loading would show.
        const QStringList entries{QStringLiteral("/data/b"), QStringLiteral("/data/a"), QString(),
                                  QStringLiteral("  /lead blanks"), QStringLiteral("/Ärger/") + Euro};
        QVERIFY(saveListFile(path, entries).ok());
        // Compares raw bytes to pin the format: a UTF-8 byte-order mark, then CR LF after each
        // entry, including the last. The empty entry becomes a bare CR LF.
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF/data/b\r\n/data/a\r\n\r\n  /lead blanks\r\n/\xC3\x84rger/"
                                             "\xE2\x82\xAC\r\n"));

        FolderListModel model;
        QVERIFY(loadListFile(model, path).ok());
        QCOMPARE(model.entries(), entries);

        // An empty list writes only the byte-order mark, and loading that adds nothing.
        QVERIFY(saveListFile(path, {}).ok());
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF"));
        // The model still holds the five entries loaded above, and loading adds to a list, so the
        // count below would be 5 without this.
        model.clear();
        QVERIFY(loadListFile(model, path).ok());
        QCOMPARE(model.count(), 0);
    }

    void listFile_encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QStringList umlauts{QStringLiteral("/Ärger"), QStringLiteral("/süß/") + Euro};
        QTest::newRow("UTF-8 without BOM") << QByteArray("/\xC3\x84rger\r\n/s\xC3\xBC\xC3\x9F/\xE2\x82\xAC\r\n") << umlauts;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF/\xC3\x84rger\n/s\xC3\xBC\xC3\x9F/\xE2\x82\xAC")
                                        << umlauts;
        // Builds the UTF-16 rows by hand, one 16-bit unit at a time. For "Ä", U+00C4, the
        // little-endian array gets C4 00 and the big-endian one 00 C4. The last line has no line
        // end, so these rows also cover a file that stops in mid-line.
        const QString text = umlauts.join(QStringLiteral("\r\n"));
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        for (QChar c : text) {
            le += char(c.unicode() & 0xFF);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xFF);
        }
        QTest::newRow("UTF-16 LE with BOM") << le << umlauts;
        QTest::newRow("UTF-16 BE with BOM") << be << umlauts;
        // These bytes are not valid UTF-8, since C4 announces a second byte that "r" can't be.
        // With no byte-order mark either, the loader is expected to read them as Windows-1252.
        QTest::newRow("Windows-1252") << QByteArray("/\xC4rger\r\n/s\xFC\xDF/\x80\r\n") << umlauts;
        // CR, LF and CR LF each end one line, so "\n\n" leaves an empty entry between "/b" and "
        // /c ". Blanks at both ends of a line belong to the path and stay.
        QTest::newRow("mixed line ends, blanks kept")
            << QByteArray("/a\r/b\n\n  /c \r\n/d") << QStringList{"/a", "/b", "", "  /c ", "/d"};
        // "/a/" is stored as "/a", which makes the next line a duplicate. The two empty lines
        // likewise give one empty entry.
        QTest::newRow("duplicates and trailing slash enter once")
            << QByteArray("/a/\n/a\n\n\n/b") << QStringList{"/a", "", "/b"};
    }

    void listFile_encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(entriesAfterLoading(bytes), expected);
    }

    // "/a" is already in the list, so it keeps its place and is not added again. "/b" and "/c"
    // follow the existing rows in file order.
    void listFile_appendsOnlyNewEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        QVERIFY(testsupport::writeFile(path, "/b\r\n/a\r\n/c\r\n"));
        FolderListModel model;
        model.addEntry(QStringLiteral("/a"));
        model.addEntry(QStringLiteral("/z"));
        QVERIFY(loadListFile(model, path).ok());
        QCOMPARE(model.entries(), (QStringList{"/a", "/z", "/b", "/c"}));
    }

    void listFile_unreadableLeavesListUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QStringLiteral("missing.txt");
        QTest::newRow("a folder") << QStringLiteral("folder");
        // Opening a pipe for reading waits until somebody opens it for writing. The loader has to
        // refuse it beforehand, or this row would hang instead of failing.
        QTest::newRow("a named pipe (would block a reader)") << QStringLiteral("pipe");
        QTest::newRow("empty path") << QString();
        QTest::newRow("larger than any list (a video, say)") << QStringLiteral("huge.bin");
    }

    // Sets up the folder, the pipe and the large file for each row, then loads the one the row
    // names. The list must come out as it went in, with its single entry.
    void listFile_unreadableLeavesListUnchanged()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        QFile huge(dir.filePath(QStringLiteral("huge.bin")));
        // One byte above the limit is the smallest size that has to be refused. Growing the file
        // with resize writes no data.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MaxTextFileBytes + 1)); // sparse: costs no room
        huge.close();
        // The empty name must stay an empty path. Passing it to filePath would name the temporary
        // folder itself and merely repeat the folder row.
        const QString path = name.isEmpty() ? QString() : dir.filePath(name);

        FolderListModel model;
        model.addEntry(QStringLiteral("/kept"));
        const FileResult loaded = loadListFile(model, path);
        QVERIFY(!loaded);
        // The message has to quote the path as it was given. For the empty path that means a bare
        // pair of quotation marks.
        QVERIFY2(loaded.errorText().contains(QLatin1Char('"') + path + QLatin1Char('"')), qPrintable(loaded.errorText()));
        QCOMPARE(model.entries(), QStringList{QStringLiteral("/kept")});
    }

    void save_failureKeepsPreviousFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("target folder missing") << QStringLiteral("missing");
        QTest::newRow("read-only bind mount") << QStringLiteral("readonly");
        QTest::newRow("full file system") << QStringLiteral("full");
    }

    // Tries to save over an existing file where writing can't succeed and checks that the old
    // content survives. The two mount rows need the right to mount and are skipped without it; the
    // missing-folder row has no previous file, so there it checks that none appears.
    void save_failureKeepsPreviousFile()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("mnt"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mnt")));
        MountGuard guard;
        QString path = folder + QStringLiteral("/list.txt");
        const QByteArray previous("\xEF\xBB\xBF/previous\r\n");
        QStringList entries{QStringLiteral("/new")};

        if (how == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("no/such/folder/list.txt"));
        } else if (how == QLatin1String("readonly")) {
            // The previous file has to be written before the mount becomes read-only.
            QVERIFY(testsupport::writeFile(path, previous));
            // Binding the folder onto itself makes it a mount point of its own, so the next step
            // can make just this folder read-only and leave the file system around it writable.
            if (!run(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, folder}))
                QSKIP("mount --bind is not allowed here");
            // Noted before the remount is tried: if that fails, QVERIFY leaves the function and
            // the guard still has to undo the bind.
            guard.mountPoints.append(folder);
            // The read-only flag is applied in a second step, because a plain bind takes over the
            // options of the mount it comes from.
            QVERIFY(run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder}));
        } else {
            // The tmpfs holds 64 KiB, or 65,536 bytes. The list saved further down has 2000
            // entries of 47 characters, each with CR LF, which makes 98,000 bytes.
            if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder}))
                QSKIP("mounting a tmpfs is not allowed here");
            guard.mountPoints.append(folder);
            // Written after mounting, since the mount hides whatever the folder held before. The
            // short previous file fits easily, so it is the later save that runs out of room.
            QVERIFY(testsupport::writeFile(path, previous));
            // Far more than the 64 KiB file system holds.
            entries = QStringList(2000, QStringLiteral("/a folder name that takes some room in the file"));
        }

        const FileResult saved = saveListFile(path, entries);
        QVERIFY(!saved);
        QVERIFY2(saved.errorText().contains(path), qPrintable(saved.errorText()));
        if (how == QLatin1String("missing")) {
            QVERIFY(!QFile::exists(path));
        } else {
            QCOMPARE(readBytes(path), previous);
            // Hidden files are listed too, so that a partly written temporary file with a leading
            // dot would be noticed. The old list must be the one file left.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.txt")});
        }
        // Operation files are written the same way.
        OperationJob operation;
        // Takes over the same entries so that, on the full file system, the operation file is too
        // large as well.
        operation.sources = entries;
        QVERIFY(!saveOperationFile(path, operation).ok());
        if (how != QLatin1String("missing"))
            QCOMPARE(readBytes(path), previous);
    }

    // Pins the exact wording and order of the lines, apart from any reading back. Settings come
    // first, then the sources in job order, then the target.
    void operationFile_lines()
    {
        const OperationJob copyJob = job(MergeMethod::Copy, MergeType::IntoRoot, ExistingFiles::CreateNumberedCopy,
                                         {QStringLiteral("/A"), QStringLiteral("/B")}, QStringLiteral("/Merged"));
        QCOMPARE(operationFileLines(copyJob),
                 (QStringList{"[SETTINGS]", "Copy", "MergeIntoRoot", "CreateNumberedCopy", "[SOURCE]", "/A", "/B",
                              "[TARGET]", "/Merged"}));
        // The existing-files keyword is written with either merge type; an empty target is an empty line.
        const OperationJob moveJob = job(MergeMethod::Move, MergeType::PreserveFolderStructure,
                                         ExistingFiles::Overwrite, {}, QString(), true);
        // "No Warning" stands before the method and is written when the flag is set. With no
        // sources the [SOURCE] line stays, directly followed by [TARGET].
        QCOMPARE(operationFileLines(moveJob), (QStringList{"[SETTINGS]", "No Warning", "Move",
                                                           "PreserveFolderStructure", "Overwrite", "[SOURCE]",
                                                           "[TARGET]", ""}));

        // Skipping identical files adds its keyword after the existing-files choice; without it the
        // lines are those older versions wrote.
        OperationJob skipJob = copyJob;
        skipJob.skipIdentical = true;
        QCOMPARE(operationFileLines(skipJob),
                 (QStringList{"[SETTINGS]", "Copy", "MergeIntoRoot", "CreateNumberedCopy", "SkipIdentical", "[SOURCE]",
                              "/A", "/B", "[TARGET]", "/Merged"}));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("job.tjob"));
        QVERIFY(saveOperationFile(path, copyJob).ok());
        // The bytes follow the rules of list files: a UTF-8 byte-order mark in front and CR LF
        // after each line, the target included.
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF[SETTINGS]\r\nCopy\r\nMergeIntoRoot\r\nCreateNumberedCopy\r\n"
                                             "[SOURCE]\r\n/A\r\n/B\r\n[TARGET]\r\n/Merged\r\n"));
    }

    // The rows cover both methods, both merge types and the three existing-files choices. In the
    // first row "/z/last" stands before "/a/first", so sorted sources would be noticed, and its
    // third path has a blank and characters beyond ASCII.
    void operationFile_roundTrip_data()
    {
        QTest::addColumn<OperationJob>("saved");
        QTest::newRow("copy, root, numbered copy")
            << job(MergeMethod::Copy, MergeType::IntoRoot, ExistingFiles::CreateNumberedCopy,
                   {QStringLiteral("/z/last"), QStringLiteral("/a/first"), QStringLiteral("/Ä ö/€")},
                   QStringLiteral("/target dir"));
        QTest::newRow("move, structure, preserve original, no warning")
            << job(MergeMethod::Move, MergeType::PreserveFolderStructure, ExistingFiles::PreserveOriginalFile,
                   {QStringLiteral("/src")}, QStringLiteral("/t"), true);
        QTest::newRow("copy, root, overwrite")
            << job(MergeMethod::Copy, MergeType::IntoRoot, ExistingFiles::Overwrite,
                   {QStringLiteral("/one"), QStringLiteral("/two")}, QStringLiteral("/t2"));
        OperationJob skipping = job(MergeMethod::Move, MergeType::PreserveFolderStructure, ExistingFiles::Overwrite,
                                    {QStringLiteral("/photos")}, QStringLiteral("/t3"));
        skipping.skipIdentical = true;
        QTest::newRow("move, structure, overwrite, skip identical") << skipping;
    }

    // Saves a job, loads it over a different one and expects the saved job back. Anything the file
    // failed to record would keep the other job's value and break the comparison.
    void operationFile_roundTrip()
    {
        QFETCH(OperationJob, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("job.tjob"));
        QVERIFY(saveOperationFile(path, saved).ok());

        // Load over a window whose every choice differs, and whose list holds other rows.
        const OperationJob current = job(saved.method == MergeMethod::Copy ? MergeMethod::Move : MergeMethod::Copy,
                                         saved.mergeType == MergeType::IntoRoot ? MergeType::PreserveFolderStructure
                                                                                : MergeType::IntoRoot,
                                         saved.existingFiles == ExistingFiles::Overwrite
                                             ? ExistingFiles::PreserveOriginalFile
                                             : ExistingFiles::Overwrite,
                                         {QStringLiteral("/old")}, QStringLiteral("/old target"));
        FolderListModel model;
        model.addEntry(QStringLiteral("/old"));
        // The current job leaves noWarning off on purpose: a file can set that flag but not clear
        // it, so a flag already on would survive loading and spoil the rows saved without it.
        const OperationFileRead read = loadOperationFile(model, path, current);
        QVERIFY(read.ok);
        QCOMPARE(read.job, saved);
        QCOMPARE(model.entries(), saved.sources);
    }

    // Each row gives the lines of a file, the job in force before and the job expected afterwards.
    // Settings and a target that the file doesn't name come from the current job, but sources
    // don't: a file without source lines leaves them empty, even though both base jobs hold "/x".
    void operationFile_parse_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<OperationJob>("current");
        QTest::addColumn<OperationJob>("expected");
        // The two base jobs differ in method, merge type and existing-files choice. A row picks
        // the one whose values would visibly change if a line were wrongly accepted or ignored.
        const OperationJob defaults =
            job(MergeMethod::Copy, MergeType::IntoRoot, ExistingFiles::CreateNumberedCopy, {"/x"}, "/current");
        const OperationJob other =
            job(MergeMethod::Move, MergeType::PreserveFolderStructure, ExistingFiles::Overwrite, {"/x"}, "/current");
        // Takes the job by value, so the base stays as it is for later rows. Flags such as
        // noWarning are carried over.
        auto with = [](OperationJob base, const QStringList &sources, const QString &target) {
            base.sources = sources;
            base.target = target;
            return base;
        };

        // Trimming stops at the ends of a line: "  /a  b  " becomes "/a  b" with both inner
        // blanks. This differs from list files, where outer blanks and empty lines are kept. The
        // merge type isn't mentioned and stays as it was.
        QTest::newRow("blanks around everything, blank lines skipped")
            << QStringList{"", "  [SETTINGS] ", "\t Move\t", "   ", " PreserveOriginalFile", "[SOURCE]  ",
                           "  /a  b  ", "", "\t/c", " [TARGET]", "", "  /t  "}
            << defaults
            << job(MergeMethod::Move, MergeType::IntoRoot, ExistingFiles::PreserveOriginalFile, {"/a  b", "/c"}, "/t");
        // Starts from the opposite choices, so accepting "copy" or "mergeintoroot" would change
        // the job. The upper-case sections still count, which is why the source and target are
        // taken.
        QTest::newRow("lower-case keywords change nothing")
            << QStringList{"[SETTINGS]", "copy", "mergeintoroot", "createnumberedcopy", "no warning", "NO WARNING",
                           "[SOURCE]", "/s", "[TARGET]", "/t"}
            << other << with(other, {"/s"}, "/t");
        // "[source]" doesn't end the settings section, so it and the lines after it are read there
        // as unknown keywords. The sources stay empty and the target keeps its old value.
        QTest::newRow("lower-case section lines are no sections")
            << QStringList{"[SETTINGS]", "Move", "[source]", "/s", "[target]", "/t"} << defaults
            << with(job(MergeMethod::Move, MergeType::IntoRoot, ExistingFiles::CreateNumberedCopy, {}, {}), {},
                    "/current");
        // Sections may come in any order and more than once, and a later target replaces an
        // earlier one.
        QTest::newRow("two targets: the second wins")
            << QStringList{"[TARGET]", "/first", "[SOURCE]", "/s", "[TARGET]", "/second"} << defaults
            << with(defaults, {"/s"}, "/second");
        QTest::newRow("Copy then Move ends with Move")
            << QStringList{"[SETTINGS]", "Copy", "Move"} << defaults
            << with(job(MergeMethod::Move, MergeType::IntoRoot, ExistingFiles::CreateNumberedCopy, {}, {}), {},
                    "/current");
        // Later keywords win within each choice separately: Copy over Move, and
        // PreserveFolderStructure over MergeIntoRoot. Overwrite remains from the current job.
        QTest::newRow("Move then Copy ends with Copy")
            << QStringList{"[SETTINGS]", "Move", "Copy", "MergeIntoRoot", "PreserveFolderStructure"} << other
            << with(job(MergeMethod::Copy, MergeType::PreserveFolderStructure, ExistingFiles::Overwrite, {}, {}), {},
                    "/current");
        OperationJob noWarning = with(defaults, {"/s"}, "/current");
        noWarning.noWarning = true;
        QTest::newRow("No Warning sets the flag")
            << QStringList{"[SETTINGS]", " No Warning ", "[SOURCE]", "/s"} << defaults << noWarning;
        OperationJob warnedBefore = defaults;
        warnedBefore.noWarning = true;
        // There is no keyword for the opposite, so a flag that was on before loading stays on.
        QTest::newRow("nothing clears No Warning")
            << QStringList{"[SETTINGS]", "Copy"} << warnedBefore << with(warnedBefore, {}, "/current");
        // A keyword must fill the whole line, so "Moved" and "Copy all" don't count. What a line
        // means depends on its section: "Move" is dropped before the first one and is an ordinary
        // path under [SOURCE].
        QTest::newRow("lines before the first section and unknown keywords are ignored")
            << QStringList{"Move", "/stray", "[SETTINGS]", "Moved", "Copy all", "[SOURCE]", "Move", "[TARGET]"}
            << defaults << with(defaults, {"Move"}, "/current");
        OperationJob skipping = with(defaults, {"/s"}, "/current");
        skipping.skipIdentical = true;
        QTest::newRow("SkipIdentical sets the choice")
            << QStringList{"[SETTINGS]", " SkipIdentical ", "[SOURCE]", "/s"} << defaults << skipping;
        // A file without the keyword can't be told apart from one saved with the choice off, so
        // the current value stays.
        QTest::newRow("an older file without it leaves the choice alone")
            << QStringList{"[SETTINGS]", "Copy", "[SOURCE]", "/s"} << skipping << skipping;
        QTest::newRow("the keyword in lower case is unknown")
            << QStringList{"[SETTINGS]", "skipidentical", "[SOURCE]", "/s"} << defaults << with(defaults, {"/s"}, "/current");
        QTest::newRow("an empty target line keeps the field")
            << QStringList{"[SOURCE]", "/s", "[TARGET]", ""} << defaults << with(defaults, {"/s"}, "/current");
    }

    void operationFile_parse()
    {
        QFETCH(QStringList, lines);
        QFETCH(OperationJob, current);
        QFETCH(OperationJob, expected);
        QCOMPARE(parseOperationFile(lines, current), expected);
    }

    // First loads a file with a duplicate and no target, then a missing one. The loaded entries
    // replace "/old" instead of joining it, and "/b/" and "/b" become one row.
    void operationFile_loadAddsEntriesAndKeepsStateOnError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dup.tjob"));
        QVERIFY(testsupport::writeFile(path, "[SOURCE]\n/a\n/b/\n/a\n/b\n"));
        FolderListModel model;
        model.addEntry(QStringLiteral("/old"));
        OperationJob current;
        current.target = QStringLiteral("/keep");
        const OperationFileRead read = loadOperationFile(model, path, current);
        QVERIFY(read.ok);
        QCOMPARE(model.entries(), (QStringList{"/a", "/b"}));
        QCOMPARE(read.job.target, QStringLiteral("/keep"));

        const OperationFileRead failed = loadOperationFile(model, dir.filePath(QStringLiteral("none.tjob")), current);
        QVERIFY(!failed.ok);
        QVERIFY(!failed.errorText.isEmpty());
        // On failure the caller gets its own job back unchanged, and the list keeps the rows of
        // the earlier load. The old rows therefore must not be cleared before the file has been
        // read.
        QCOMPARE(failed.job, current);
        QCOMPARE(model.entries(), (QStringList{"/a", "/b"}));
    }

    void commandLine_parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The kind travels as an int, so the enum needs no meta-type declaration; the test casts
        // its result the same way.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        using Kind = CommandLinePath::Kind;
        QTest::newRow("no arguments") << QStringList{} << int(Kind::None) << QString();
        // The pieces are joined again with one blank between them: "/home/me/My", "Jobs/list" and
        // "one.txt" give one path.
        QTest::newRow("path split at single blanks")
            << QStringList{"/home/me/My", "Jobs/list", "one.txt"} << int(Kind::ListFile)
            << QStringLiteral("/home/me/My Jobs/list one.txt");
        QTest::newRow("upper-case .TJOB keeps its case")
            << QStringList{"/Jobs/Nightly.TJOB"} << int(Kind::OperationFile) << QStringLiteral("/Jobs/Nightly.TJOB");
        // Joining with the empty second argument adds one more blank at the end, and trimming
        // happens after the joining, so it goes too.
        QTest::newRow("blanks trimmed") << QStringList{"  /j/a.tJob ", ""} << int(Kind::OperationFile)
                                        << QStringLiteral("/j/a.tJob");
        // The extension is looked for in the last part of the path, so a folder called "x.tjob"
        // doesn't turn "list" into an operation file.
        QTest::newRow("dot in a folder name only") << QStringList{"/j/x.tjob/list"} << int(Kind::ListFile)
                                                   << QStringLiteral("/j/x.tjob/list");
        QTest::newRow("other extension") << QStringList{"/j/a.tjob.txt"} << int(Kind::ListFile)
                                         << QStringLiteral("/j/a.tjob.txt");
    }

    void commandLine_parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, path);
        const CommandLinePath parsed = parseCommandLine(arguments);
        QCOMPARE(int(parsed.kind), kind);
        QCOMPARE(parsed.path, path);
    }

    void commandLine_load()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("My Jobs")));
        const QString folder = dir.filePath(QStringLiteral("My Jobs"));
        // Only the upper-case name exists: lower-casing the path would miss it.
        QVERIFY(testsupport::writeFile(folder + QStringLiteral("/Run.TJOB"), "[SETTINGS]\r\nMove\r\n[SOURCE]\r\n/s1\r\n[TARGET]\r\n/t\r\n"));
        QVERIFY(testsupport::writeFile(folder + QStringLiteral("/List.txt"), "/l1\r\n/l2\r\n"));
        const QString jobPath = folder + QStringLiteral("/Run.TJOB");
        const QString listFile = folder + QStringLiteral("/List.txt");
        const QStringList split = jobPath.split(QLatin1Char(' '));
        // Makes sure the path really was split. The blank in "My Jobs" gives two pieces, and each
        // blank in the temporary folder's own path adds one.
        QCOMPARE(split.size(), dir.path().count(QLatin1Char(' ')) + 2);

        JobModel job;
        // A reference to the job's own list, so the checks below see what loading did to it.
        FolderListModel &model = job.folderList();
        model.addEntry(QStringLiteral("/old"));
        const CommandLineLoad loaded = loadCommandLine(split, job);
        QVERIFY2(loaded.ok, qPrintable(loaded.errorText));
        QCOMPARE(int(loaded.request.file.kind), int(CommandLinePath::Kind::OperationFile));
        QCOMPARE(loaded.request.file.path, jobPath);
        QCOMPARE(job.method(), MergeMethod::Move);
        QCOMPARE(job.target(), QStringLiteral("/t"));
        QCOMPARE(model.entries(), QStringList{QStringLiteral("/s1")});

        const CommandLineLoad list = loadCommandLine(listFile.split(QLatin1Char(' ')), job);
        QVERIFY(list.ok);
        QCOMPARE(int(list.request.file.kind), int(CommandLinePath::Kind::ListFile));
        // A list file named on the command line replaces the rows, so "/s1" is gone. Loading a
        // list file directly would have added to them.
        QCOMPARE(model.entries(), (QStringList{"/l1", "/l2"}));

        // A path that names nothing readable: an error, and the list keeps its rows.
        const QStringList missingPaths{folder + QStringLiteral("/run.tjob"), folder + QStringLiteral("/nothing.txt")};
        for (const QString &missing : missingPaths) {
            const CommandLineLoad failed = loadCommandLine(missing.split(QLatin1Char(' ')), job);
            QVERIFY(!failed.ok);
            // The message must hold the whole path with its blank, not one of the pieces it
            // arrived in.
            QVERIFY2(failed.errorText.contains(missing), qPrintable(failed.errorText));
            QCOMPARE(model.entries(), (QStringList{"/l1", "/l2"}));
        }

        const CommandLineLoad none = loadCommandLine({}, job);
        // No arguments at all also gives ok as false, but with an empty message. That lets a
        // caller tell nothing to load from a failure it has to report.
        QVERIFY(!none.ok);
        QVERIFY(none.errorText.isEmpty());
        QCOMPARE(model.count(), 2);
    }

    // What a launcher's "%F" or a terminal passes: "@" stands for the test's folder, "|" splits
    // the arguments.
    void commandLine_arguments_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QStringList>("entries"); // the list afterwards
        QTest::addColumn<bool>("startsMerge");
        QTest::addColumn<QString>("refused"); // part of the message; empty: none
        // The folder "@/My" exists as well, yet the two arguments together name a file, and the
        // joined path is expected to win over the folder.
        QTest::newRow("path with blanks, split") << "@/My|Jobs/list.txt" << QStringList{"/l1"} << true << QString();
        QTest::newRow("two folders") << "@/My|@/other" << QStringList{"@/My", "@/other"} << false << QString();
        QTest::newRow("one folder") << "@/other/" << QStringList{"@/other"} << false << QString();
        // The operation file's sources come first although the folder was named first. With a
        // folder beside the file, the merge doesn't start by itself.
        QTest::newRow("folder and operation file")
            << "@/other|@/My Jobs/run.TJOB" << QStringList{"/s1", "@/other"} << false << QString();
        // The first file stays loaded and the second is named in the message, so the load is a
        // partial success.
        QTest::newRow("second file refused by name")
            << "@/My Jobs/run.TJOB|@/My Jobs/list.txt" << QStringList{"/s1"} << false << "@/My Jobs/list.txt";
        // One argument that doesn't exist rejects them all: "@/other" isn't added although it
        // exists. The message shows the arguments joined by a blank, as a single path.
        QTest::newRow("missing path") << "@/other|@/gone" << QStringList{"/old"} << false << "@/other @/gone";
    }

    void commandLine_arguments()
    {
        QFETCH(QString, arguments);
        QFETCH(QStringList, entries);
        QFETCH(bool, startsMerge);
        QFETCH(QString, refused);
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(QDir(root).mkpath("My Jobs"));
        QVERIFY(testsupport::writeFile(root + "/My Jobs/run.TJOB", "[SETTINGS]\r\nMove\r\n[SOURCE]\r\n/s1\r\n[TARGET]\r\n/t\r\n"));
        QVERIFY(testsupport::writeFile(root + "/My Jobs/list.txt", "/l1\r\n"));
        QVERIFY(QDir(root).mkpath("My") && QDir(root).mkpath("other"));
        JobModel job;
        FolderListModel &model = job.folderList();
        model.addEntry(QStringLiteral("/old"));

        // The placeholder is filled in before splitting, so the folder's real path ends up in each
        // argument that had an "@".
        const QStringList split = arguments.replace('@', root).split('|');
        const CommandLineLoad load = loadCommandLine(split, job);
        for (QString &entry : entries)
            entry.replace('@', root);
        QCOMPARE(model.entries(), entries);
        QCOMPARE(load.ok && load.request.startsMerge(), startsMerge); // what the window then does
        // A message alone doesn't mean failure. The load counts as failed when something was
        // refused and the list still holds just "/old", which is the missing-path row; the row
        // with a refused second file stays ok.
        QCOMPARE(load.ok, refused.isEmpty() || entries != QStringList{"/old"});
        if (refused.isEmpty())
            QVERIFY2(load.errorText.isEmpty(), qPrintable(load.errorText));
        else
            QVERIFY2(load.errorText.contains(refused.replace('@', root)), qPrintable(load.errorText));
    }

    // Each entry is followed by CR LF, the last one too, so an empty entry shows as an empty line.
    // An empty list still offers text, with nothing in it.
    void clipboard_copyAll()
    {
        QCOMPARE(copyAllText({QStringLiteral("/a"), QString(), QStringLiteral("/b c")}),
                 QStringLiteral("/a\r\n\r\n/b c\r\n"));
        const std::unique_ptr<QMimeData> empty = copyAllMimeData({});
        QVERIFY(empty->hasFormat(QStringLiteral("text/plain")));
        QCOMPARE(empty->text(), QString());
        QCOMPARE(copyAllMimeData({QStringLiteral("/x")})->text(), QStringLiteral("/x\r\n"));
    }

    // Checks which clipboard format is used when there are several, then how the pasted entries
    // join a list.
    void clipboard_paste()
    {
        QTemporaryDir dir;
        const QString file1 = dir.filePath(QStringLiteral("a b.txt"));
        // The name really contains "%20". Its URL carries the percent sign as "%25", so decoding
        // once gives the name back, while decoding twice would turn it into a blank.
        const QString file2 = dir.filePath(QStringLiteral("ü%20.bin"));
        const QString folder = dir.filePath(QStringLiteral("sub folder"));
        QVERIFY(testsupport::writeFile(file1, "x"));
        QVERIFY(testsupport::writeFile(file2, "y"));
        QVERIFY(QDir().mkdir(folder));
        const QList<QUrl> urls{QUrl::fromLocalFile(file1), QUrl::fromLocalFile(file2), QUrl::fromLocalFile(folder)};
        const QStringList paths{file1, file2, folder};

        QMimeData text;
        text.setText(QStringLiteral("/one\r\n/two/\n/one\r/three"));
        // Duplicates and the trailing slash are still there at this stage; the model drops them
        // when the entries are added.
        QCOMPARE(pastedEntries(text), (QStringList{"/one", "/two/", "/one", "/three"}));

        // Copying files in a file manager: a URL list, often beside the same files as addresses.
        QMimeData copied;
        copied.setUrls(urls);
        // A different address on purpose: had the text been used instead of the URLs, it would
        // show in the result.
        copied.setText(QStringLiteral("file:///elsewhere"));
        QCOMPARE(pastedEntries(copied), paths);

        QMimeData gnome;
        // In this format the first line names the action and the URLs follow, one to a line.
        // "copy" must not become an entry.
        QByteArray gnomeList("copy");
        for (const QUrl &url : urls)
            gnomeList += '\n' + url.toEncoded();
        gnome.setData(QStringLiteral("x-special/gnome-copied-files"), gnomeList);
        QCOMPARE(pastedEntries(gnome), paths);

        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/x"))});
        QCOMPARE(pastedEntries(remote), QStringList());
        // With no local file among the URLs, the text is used instead, and its outer blanks are
        // kept.
        remote.setText(QStringLiteral("  typed text "));
        QCOMPARE(pastedEntries(remote), QStringList{QStringLiteral("  typed text ")});

        QMimeData nothing;
        nothing.setText(QString());
        QCOMPARE(pastedEntries(nothing), QStringList());

        FolderListModel model;
        model.addEntry(QStringLiteral("/two"));
        // The return value counts new rows, not pasted lines. Of "/one", "/two/", "/one" and
        // "/three", the second is already in the list as "/two" and the third is a repeat, which
        // leaves 2.
        QCOMPARE(pasteEntries(model, text), 2);
        QCOMPARE(pasteEntries(model, copied), 3);
        QCOMPARE(model.entries(), (QStringList{"/two", "/one", "/three"} + paths));
    }

    // Drops six URLs at once, good and bad mixed, to check that one failure doesn't stop the rest
    // and that the list is reported after each success.
    void drop_folderAndListFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("dropped folder"));
        QVERIFY(QDir().mkdir(folder));
        const QString listFile = dir.filePath(QStringLiteral("list.txt"));
        QVERIFY(testsupport::writeFile(listFile, "/from/list\r\n/other\r\n"));
        const QString picture = dir.filePath(QStringLiteral("picture.png"));
        // The length is passed explicitly because the data contains zero bytes, at which a plain
        // string constructor would stop.
        QVERIFY(testsupport::writeFile(picture, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE\0", 20)));
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(folder + QLatin1Char('/')), QUrl::fromLocalFile(dir.filePath("gone.txt")),
                      QUrl::fromLocalFile(listFile), QUrl(QStringLiteral("https://example.org/x")),
                      QUrl::fromLocalFile(pipe), QUrl::fromLocalFile(picture)});
        // One local file is enough for the drop to be accepted, even with a web address among the
        // URLs.
        QVERIFY(acceptsDrop(mime));

        FolderListModel model;
        QList<QStringList> rewrites; // the list as the job file would be rewritten each time
        // The callback copies the whole list each time it runs, so the checks can tell when it was
        // called as well as what the list held then.
        const QList<DroppedPath> steps = handleDrop(model, mime, [&] { rewrites.append(model.entries()); });

        // Six URLs give five steps, because the web address leaves none. The missing file and the
        // pipe are local paths, so they are reported as failed.
        QCOMPARE(steps.size(), 5);
        QCOMPARE(steps[0].kind, DroppedPath::Kind::Folder);
        QCOMPARE(steps[1].kind, DroppedPath::Kind::Failed);
        QCOMPARE(steps[2].kind, DroppedPath::Kind::ListFile);
        QCOMPARE(steps[3].kind, DroppedPath::Kind::Failed);
        QCOMPARE(steps[4].kind, DroppedPath::Kind::ListFile);
        // The two failed steps changed nothing and so didn't trigger the callback.
        QCOMPARE(rewrites.size(), 3);
        QCOMPARE(rewrites[0], QStringList{folder});
        QCOMPARE(rewrites[1], (QStringList{folder, "/from/list", "/other"}));
        // The picture is read as text: whatever lines it decodes to are entries.
        QVERIFY(rewrites[2].size() > 3);
        QCOMPARE(rewrites[2].mid(0, 3), rewrites[1]);
        QCOMPARE(model.entries(), rewrites[2]);
    }

    // Unlike pasting, dropping has no fallback to text: a path given as plain text is refused, and
    // so is a web address with no local file beside it.
    void drop_acceptsOnlyLocalFiles()
    {
        QMimeData text;
        text.setText(QStringLiteral("/some/path"));
        QVERIFY(!acceptsDrop(text));
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/x"))});
        QVERIFY(!acceptsDrop(remote));
    }

    // Passes five paths and expects five events in the same order, so a path that can't be shown
    // causes a beep and the next one is still handled.
    void openFolderLocation_showsOrBeepsInOrder()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.txt"));
        QVERIFY(testsupport::writeFile(file, "x"));
        // Both callbacks write to this one list, which is what makes their order checkable.
        QStringList events;
        openFolderLocations({dir.path() + QLatin1Char('/'), dir.filePath(QStringLiteral("missing")), file, QString(),
                             QStringLiteral("%HOME%")},
                            [&](const QString &path) { events.append(QStringLiteral("show ") + path); },
                            [&] { events.append(QStringLiteral("beep")); });
        // The folder is shown without the trailing slash it was given with, and a file is shown
        // under its own path. The empty path and "%HOME%" each beep, so the latter isn't replaced
        // by a home folder.
        QCOMPARE(events, (QStringList{QStringLiteral("show ") + dir.path(), "beep", QStringLiteral("show ") + file,
                                      "beep", "beep"}));
    }
};

// Runs the tests with a plain QCoreApplication, so they need no display. The clipboard and drop
// tests get by with that because they fill QMimeData objects themselves and never touch the system
// clipboard.
QTEST_GUILESS_MAIN(FilesTest)
#include "test_files.moc"
