// The file services the merge engine stands on: the sorted listing, the staged copy and the
// path checks.
#include "support/files.h"

#include "platform/appendwindow.h"
#include "platform/directorylisting.h"
#include "platform/dirtypages.h"
#include "platform/filecopy.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

using namespace quillmere;
using testsupport::readFile;
using testsupport::snapshot;
using testsupport::writeFile;

namespace {

QByteArray native(const QString &path)
{
    return platform::nativePath(path);
}

// A source folder to copy from and a target folder to copy into, held as a run holds them.
struct HeldFolders {
    std::shared_ptr<platform::Folder> from;
    std::shared_ptr<platform::Folder> into;
};

HeldFolders holdFolders(const QString &from, const QString &into)
{
    int error = 0;
    return {platform::Folder::open(native(from), platform::FolderAccess::List, &error),
            platform::Folder::open(native(into), platform::FolderAccess::Write, &error)};
}

} // namespace

class FileSystemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The usual umask, set before any copy reads it: which modes a copy is made with depends on it.
    void initTestCase() { ::umask(022); }

    void listing_sortedByNameThenExactly()
    {
        QTemporaryDir dir;
        for (const char *name : {"b", "B", "a", "A", "_x", "10", "9", ".hidden"})
            QVERIFY(writeFile(dir.filePath(name), "x"));
        QVERIFY(QDir().mkpath(dir.filePath("Sub")));
        QVERIFY(QFile::link(dir.filePath("Sub"), dir.filePath("link")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
        QCOMPARE(::mkfifo(native(dir.filePath("fifo")).constData(), 0600), 0);

        const platform::DirectoryListing listing = platform::listDirectorySorted(native(dir.path()));
        QCOMPARE(listing.error, 0);
        QStringList names;
        for (const platform::DirectoryEntry &entry : listing.entries) {
            static const char *kinds[] = {"file", "folder", "special", "broken"};
            names << QString::fromUtf8(entry.name) + ':' + kinds[int(entry.kind)];
        }
        QCOMPARE(names, (QStringList{".hidden:file", "10:file", "9:file", "_x:file", "A:file", "a:file",
                                     "B:file", "b:file", "dangling:broken", "fifo:special", "link:folder",
                                     "Sub:folder"}));
        QCOMPARE(listing.entries[10].identity, platform::identityOf(native(dir.filePath("Sub"))));

        // A held folder: its first listing reads through the folder's own descriptor, a later one
        // through another, and both see every entry. Without identities only links are looked at.
        int error = 0;
        const auto held = platform::Folder::open(native(dir.path()), platform::FolderAccess::List, &error);
        QVERIFY(held);
        for (const platform::FolderIdentities identities :
             {platform::FolderIdentities::Skipped, platform::FolderIdentities::Read}) {
            const platform::DirectoryListing again = held->list(identities);
            QCOMPARE(again.entries.size(), listing.entries.size());
            QCOMPARE(again.entries[10].identity, listing.entries[10].identity); // "link", followed
            const bool read = identities == platform::FolderIdentities::Read;
            QCOMPARE(again.entries[11].kind, platform::EntryKind::Folder);
            QCOMPARE(again.entries[11].identity.valid, read);
        }
        const auto writable = platform::Folder::open(native(dir.path()), platform::FolderAccess::Write, &error);
        QVERIFY(writable);
        QCOMPARE(writable->list().entries.size(), listing.entries.size());
    }

    void listing_missingFolder()
    {
        QCOMPARE(platform::listDirectorySorted("/nonexistent/quillmere").error, ENOENT);
    }

    void stagedCopy_keepsModeAndTimes()
    {
        QTemporaryDir dir;
        const QByteArray source = native(dir.filePath("src.bin"));
        QByteArray contents(3 * 1024 * 1024 + 17, '\0');
        for (qsizetype i = 0; i < contents.size(); ++i)
            contents[i] = char(i * 31 % 251);
        QVERIFY(writeFile(dir.filePath("src.bin"), contents));
        QCOMPARE(::chmod(source.constData(), 0751), 0);
        const struct timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
        QCOMPARE(::utimes(source.constData(), times), 0);

        const QByteArray target = native(dir.filePath("out/copy.bin"));
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        QCOMPARE(platform::copyFileExact(source, target, platform::ExistingTarget::Keep), 0);
        QCOMPARE(readFile(dir.filePath("out/copy.bin")), contents);
        struct stat status {};
        QCOMPARE(::stat(target.constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0751));
        QCOMPARE(qint64(status.st_mtim.tv_sec), qint64(1234567890));
        QCOMPARE(platform::copyFileExact(source, target, platform::ExistingTarget::Keep), EEXIST);
        QCOMPARE(platform::copyFileExact(native(dir.filePath("none")), target, platform::ExistingTarget::Replace), ENOENT);

        // Handed to the disk at once, the copy is the same.
        const HeldFolders folders = holdFolders(dir.path(), dir.filePath("out"));
        QVERIFY(folders.from && folders.into);
        platform::StageOptions options;
        options.writeOut = platform::WriteOut::Started;
        platform::StagedCopy copy;
        QCOMPARE(copy.stage(*folders.from, "src.bin", *folders.into, options), 0);
        QCOMPARE(copy.publishNew("started.bin"), 0);
        QCOMPARE(readFile(dir.filePath("out/started.bin")), contents);
        QCOMPARE(::stat(native(dir.filePath("out/started.bin")).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0751));
        QCOMPARE(qint64(status.st_mtim.tv_sec), qint64(1234567890));
    }

    // A copy is made with its source's bits when the umask leaves them whole, and has them set
    // afterwards otherwise: either way it ends with exactly the source's mode, also where the
    // umask would take bits away, the owner may not write, or the folder's default ACL decides
    // a new file's bits in place of the umask.
    void stagedCopy_modeExactHoweverMade_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("defaultAcl");
        for (const int mode : {0644, 0600, 0666, 0777, 0444, 0500, 02755})
            QTest::newRow(qPrintable(QString::number(mode, 8))) << mode << false;
        QTest::newRow("644 under a default ACL") << 0644 << true;
        QTest::newRow("600 under a default ACL") << 0600 << true;
    }

    void stagedCopy_modeExactHoweverMade()
    {
        QFETCH(int, mode);
        QFETCH(bool, defaultAcl);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/a.txt"), "a"));
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        const QByteArray source = native(dir.filePath("src/a.txt"));
        QCOMPARE(::chmod(source.constData(), mode_t(mode)), 0);
        // The kernel drops the set-group-ID bit for a user outside the file's group: the copy
        // must match what the source has.
        struct stat status {};
        QCOMPARE(::stat(source.constData(), &status), 0);
        const QString sourceMode = QString::number(status.st_mode & 07777, 8);
        if (defaultAcl) {
            // user::rwx group::--- other::---, as the kernel stores it: a new file here gets its
            // bits from this rather than from the umask (0644 would be made 0600).
            const quint32 header = 2;
            const struct {
                quint16 tag, permissions;
                quint32 id;
            } entries[] = {{0x01, 7, ~0u}, {0x04, 0, ~0u}, {0x20, 0, ~0u}};
            QByteArray acl(reinterpret_cast<const char *>(&header), sizeof header);
            acl.append(reinterpret_cast<const char *>(entries), sizeof entries);
            if (::setxattr(native(dir.filePath("out")).constData(), "system.posix_acl_default", acl.constData(),
                           size_t(acl.size()), 0) != 0)
                QSKIP("this file system takes no default ACL");
        }
        const HeldFolders folders = holdFolders(dir.filePath("src"), dir.filePath("out"));
        QVERIFY(folders.from && folders.into);
        platform::StagedCopy copy;
        QCOMPARE(copy.stage(*folders.from, "a.txt", *folders.into), 0);
        QCOMPARE(copy.publishNew("a.txt"), 0);
        QCOMPARE(::stat(native(dir.filePath("out/a.txt")).constData(), &status), 0);
        QCOMPARE(QString::number(status.st_mode & 07777, 8), sourceMode);
        QCOMPARE(readFile(dir.filePath("out/a.txt")), QByteArray("a"));
    }

    // User attributes travel with the copy; the system's own namespaces are left alone.
    void stagedCopy_keepsUserAttributes()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src.txt"), "x"));
        const QByteArray source = native(dir.filePath("src.txt")), target = native(dir.filePath("copy.txt"));
        if (::setxattr(source.constData(), "user.quillmere.tag", "blue", 4, 0) != 0)
            QSKIP("this file system has no user attributes");
        QCOMPARE(::setxattr(source.constData(), "user.quillmere.empty", "", 0, 0), 0);
        QCOMPARE(platform::copyFileExact(source, target, platform::ExistingTarget::Keep), 0);
        char value[16] = {};
        QCOMPARE(int(::getxattr(target.constData(), "user.quillmere.tag", value, sizeof value)), 4);
        QCOMPARE(QByteArray(value, 4), QByteArray("blue"));
        QCOMPARE(int(::getxattr(target.constData(), "user.quillmere.empty", value, sizeof value)), 0);
    }

    // A small file copied as its listing saw it: the copy has the mode and the times seen (the
    // last access from before the copy read it), and a file changed between the look and the copy
    // is copied as it now is, counted once; one that is no longer the file seen is not copied.
    void stagedCopy_asSeen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("result");
        QTest::newRow("unchanged") << "" << 0;
        QTest::newRow("grown") << "append" << 0;
        QTest::newRow("rewritten, same size") << "rewrite" << 0;
        QTest::newRow("mode changed") << "chmod" << 0;
        QTest::newRow("another file renamed over it") << "replace" << int(platform::ChangedWhileCopied);
        QTest::newRow("a FIFO in its place") << "fifo" << int(platform::NotARegularFile);
        QTest::newRow("removed") << "remove" << ENOENT;
    }

    void stagedCopy_asSeen()
    {
        QFETCH(QString, change);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString file = dir.filePath("src/a.bin");
        const QByteArray path = native(file);
        QVERIFY(writeFile(file, QByteArray(5000, 'a')));
        QCOMPARE(::chmod(path.constData(), 0640), 0);
        // Accessed long before its last change: reading it moves the access time (relatime).
        const struct timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
        QCOMPARE(::utimes(path.constData(), times), 0);
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        const HeldFolders folders = holdFolders(dir.filePath("src"), dir.filePath("out"));
        QVERIFY(folders.from && folders.into);
        const platform::NameStatus look = folders.from->followedStatusOf("a.bin");
        const platform::SeenSource seen{look.state.identity, platform::SourceName::File,
                                        {look.state, look.mode, look.accessedNs}};

        QByteArray expected(5000, 'a');
        mode_t expectedMode = 0640;
        if (change == "append") {
            expected += "more";
            QVERIFY(writeFile(file, expected));
        } else if (change == "rewrite") {
            expected.fill('b');
            QVERIFY(writeFile(file, expected));
        } else if (change == "chmod") {
            QCOMPARE(::chmod(path.constData(), expectedMode = 0604), 0);
        } else if (change == "replace") {
            QVERIFY(writeFile(dir.filePath("other.bin"), "other"));
            QCOMPARE(::rename(native(dir.filePath("other.bin")).constData(), path.constData()), 0);
        } else if (change == "fifo") {
            QCOMPARE(::unlink(path.constData()), 0);
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (change == "remove") {
            QCOMPARE(::unlink(path.constData()), 0);
        }
        // The change is over before the copy starts, as the clock the copy goes by tells.
        struct stat changed {};
        if (::stat(path.constData(), &changed) == 0) {
            struct timespec now {};
            do {
                QTest::qSleep(1);
                ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            } while (now.tv_sec < changed.st_ctim.tv_sec ||
                     (now.tv_sec == changed.st_ctim.tv_sec && now.tv_nsec <= changed.st_ctim.tv_nsec));
        }

        qint64 counted = 0;
        platform::StageOptions options;
        options.counter = [&counted](qint64 bytes) { counted += bytes; };
        platform::StagedCopy copy;
        QCOMPARE(copy.stage(*folders.from, "a.bin", *folders.into, options, &seen), result);
        if (result) {
            QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
            return;
        }
        QCOMPARE(copy.publishNew("a.bin"), 0);
        struct stat made {}; // before reading the copy moves its access time
        QCOMPARE(::stat(native(dir.filePath("out/a.bin")).constData(), &made), 0);
        QCOMPARE(made.st_mode & 07777, expectedMode);
        QCOMPARE(qint64(made.st_atim.tv_sec), qint64(1000000000));
        if (change.isEmpty() || change == "chmod")
            QCOMPARE(qint64(made.st_mtim.tv_sec), qint64(1234567890));
        QCOMPARE(readFile(dir.filePath("out/a.bin")), expected);
        QCOMPARE(counted, qint64(expected.size()));
    }

    // Until it is published the copy has no name; dropping it leaves the folder as it was.
    void stagedCopy_unpublishedLeavesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/a.txt"), "new"));
        QVERIFY(writeFile(dir.filePath("out/a.txt"), "old"));
        {
            const HeldFolders folders = holdFolders(dir.filePath("src"), dir.filePath("out"));
            QVERIFY(folders.from && folders.into);
            platform::StagedCopy copy;
            QCOMPARE(copy.stage(*folders.from, "a.txt", *folders.into), 0);
            QCOMPARE(copy.publishNew("a.txt"), EEXIST);
        }
        QCOMPARE(snapshot(dir.filePath("out")), (QMap<QString, QByteArray>{{"a.txt", "old"}}));
    }

    // What a killed run left behind goes, and only that: a staging name whose writer no longer
    // runs, a regular file, directly in the folder. A writer that still runs (this test) keeps
    // its file; names that merely look alike, folders, links and files further down stay.
    void staleStagingFiles_onlyDeadWritersFilesGo()
    {
        // Process ids stay below pid_max, so this one never runs.
        const QByteArray pidMax = readFile(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed();
        bool isNumber = false;
        pidMax.toLongLong(&isNumber);
        if (!isNumber)
            QSKIP("/proc/sys/kernel/pid_max cannot be read");
        const QString never = QString::fromLatin1(pidMax);
        const QString dead = ".quillmere-" + never + "-k3x9.part";
        const QString alive = ".quillmere-" + QString::number(qint64(::getpid())) + "-k3x9.part";

        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        const QStringList kept{alive,
                               "a.txt",
                               ".quillmere-" + never + "-K3X9.part", // upper case: not a name the copy makes
                               ".quillmere-" + never + "-.part",
                               ".quillmere--k3x9.part",
                               "x.quillmere-" + never + "-k3x9.part",
                               ".quillmere-" + never + "-k3x9.part.txt",
                               "sub/" + dead};
        for (const QString &name : kept)
            QVERIFY(writeFile(out + "/" + name, "kept"));
        QVERIFY(writeFile(out + "/" + dead, "stale"));
        QVERIFY(QDir(out).mkdir(".quillmere-" + never + "-f0.part"));
        QVERIFY(QFile::link(out + "/a.txt", out + "/.quillmere-" + never + "-l1.part"));
        QMap<QString, QByteArray> expected = snapshot(out);
        expected.remove(dead);

        int error = 0;
        const auto folder = platform::Folder::open(native(out), platform::FolderAccess::Write, &error);
        QVERIFY2(folder, qPrintable(QString::number(error)));
        QCOMPARE(platform::removeStaleStagingFiles(*folder), 1);
        QCOMPARE(snapshot(out), expected);
        QCOMPARE(platform::removeStaleStagingFiles(*folder), 0);
    }

    void stagedCopy_refusals()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("a.txt"), "new"));
        QVERIFY(writeFile(dir.filePath("out/locked.txt"), "old"));
        QCOMPARE(::chmod(native(dir.filePath("out/locked.txt")).constData(), 0444), 0);
        QVERIFY(QDir().mkpath(dir.filePath("out/folder.txt")));
        QCOMPARE(::mkfifo(native(dir.filePath("fifo")).constData(), 0600), 0);

        const QByteArray source = native(dir.filePath("a.txt"));
        QCOMPARE(platform::copyFileExact(source, native(dir.filePath("out/locked.txt")), platform::ExistingTarget::Replace), EACCES);
        QCOMPARE(platform::copyFileExact(source, native(dir.filePath("out/folder.txt")), platform::ExistingTarget::Replace), EISDIR);
        QCOMPARE(platform::copyFileExact(native(dir.filePath("fifo")), native(dir.filePath("out/f")), platform::ExistingTarget::Replace),
                 platform::NotARegularFile);
        QCOMPARE(readFile(dir.filePath("out/locked.txt")), QByteArray("old"));
        QCOMPARE(snapshot(dir.filePath("out")),
                 (QMap<QString, QByteArray>{{"locked.txt", "old"}, {"folder.txt/", ""}}));
    }

    void appendWindow_data()
    {
        QTest::addColumn<int>("access");
        QTest::newRow("mapped") << O_RDWR;
        QTest::newRow("by write: a write-only file cannot be mapped") << O_WRONLY;
    }

    // Appends of every size, one larger than a window, land in order after what the file had; a
    // process killed after its appends leaves them all, followed by nothing but zero bytes.
    void appendWindow()
    {
        QFETCH(int, access);
        QTemporaryDir dir;
        const QByteArray path = native(dir.filePath("journal"));
        std::vector<QByteArray> pieces;
        pieces.reserve(3001);
        for (int i = 0; i < 3000; ++i)
            pieces.push_back(QByteArray(1 + (i * 37) % 700, char('a' + i % 26)) + '\n');
        pieces.insert(pieces.begin() + 1500, QByteArray(3 << 19, 'x'));
        const QByteArray head = "head\n";
        QByteArray expected = head;
        for (const QByteArray &piece : pieces)
            expected += piece;
        const auto appendAll = [&](int fd) {
            platform::AppendWindow file(fd, head.size());
            for (const QByteArray &piece : pieces) {
                if (file.append(piece) != 0)
                    return -1;
            }
            return file.close() == 0 && file.size() == expected.size() ? 0 : -1;
        };
        const auto freshFile = [&] {
            writeFile(dir.filePath("journal"), head);
            return ::open(path.constData(), access | O_APPEND | O_CLOEXEC);
        };

        const int fd = freshFile();
        QVERIFY(fd >= 0);
        QCOMPARE(appendAll(fd), 0);
        ::close(fd);
        QCOMPARE(readFile(dir.filePath("journal")), expected);

        const pid_t child = ::fork();
        if (child == 0) {
            const int childFd = freshFile();
            platform::AppendWindow file(childFd, head.size());
            for (const QByteArray &piece : pieces)
                file.append(piece);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        const QByteArray left = readFile(dir.filePath("journal"));
        QCOMPARE(left.first(expected.size()), expected);
        QCOMPARE(left.sliced(expected.size()).count('\0'), left.size() - expected.size());
        if (access == O_WRONLY)
            QCOMPARE(left.size(), expected.size());
    }

    void dirtyPages_data()
    {
        QTest::addColumn<QByteArray>("vmstat");
        QTest::addColumn<qint64>("dirty"); // -1: no counts
        QTest::addColumn<qint64>("threshold");
        const QByteArray real = "nr_free_pages 3514660\nnr_dirty_threshold 1058088\nnr_dirty 22813\n"
                                "nr_writeback 0\nnr_dirty_background_threshold 528398\npgpgin 4\n";
        QTest::newRow("as the kernel writes it") << real << qint64(22813) << qint64(528398);
        QTest::newRow("last line without its end") << QByteArray("nr_dirty 7\nnr_dirty_background_threshold 9")
                                                   << qint64(7) << qint64(9);
        QTest::newRow("threshold missing") << QByteArray("nr_dirty 7\nnr_dirty_threshold 9\n") << qint64(-1)
                                           << qint64(0);
        QTest::newRow("not a number") << QByteArray("nr_dirty 7x\nnr_dirty_background_threshold 9\n") << qint64(-1)
                                      << qint64(0);
        QTest::newRow("negative") << QByteArray("nr_dirty -7\nnr_dirty_background_threshold 9\n") << qint64(-1)
                                  << qint64(0);
        QTest::newRow("empty") << QByteArray() << qint64(-1) << qint64(0);
    }

    void dirtyPages()
    {
        QFETCH(QByteArray, vmstat);
        QFETCH(qint64, dirty);
        QFETCH(qint64, threshold);
        const std::optional<platform::DirtyPages> pages = platform::parseDirtyPages(vmstat);
        QCOMPARE(pages.has_value(), dirty >= 0);
        if (pages) {
            QCOMPARE(pages->dirty, dirty);
            QCOMPARE(pages->backgroundThreshold, threshold);
        }
        // This machine's own counts: Linux has told both since 2.6.
        if (QFile::exists("/proc/vmstat")) {
            const std::optional<platform::DirtyPages> now = platform::readDirtyPages();
            QVERIFY(now.has_value());
            QVERIFY(now->backgroundThreshold > 0);
        }
    }

    void pathChecks()
    {
        QVERIFY(!platform::isPathTooLong("/tmp/" + QByteArray(255, 'x')));
        QVERIFY(platform::isPathTooLong("/tmp/" + QByteArray(256, 'x')));
        QByteArray deep;
        while (deep.size() < 4100)
            deep += "/" + QByteArray(100, 'd');
        QVERIFY(platform::isPathTooLong(deep));
        QVERIFY(platform::hasInvalidPathCharacters(""));
        QVERIFY(platform::hasInvalidPathCharacters("  \t"));
        QVERIFY(platform::hasInvalidPathCharacters(QByteArray("/tmp/a\0b", 8)));
        QVERIFY(!platform::hasInvalidPathCharacters("/tmp/a:b\\c"));
        QVERIFY(!platform::isFolder(QByteArray("/tmp\0/x", 7)));
        QCOMPARE(platform::createFolderPath(QByteArray("/tmp\0/x", 7)), ENOENT);
    }
};

QTEST_GUILESS_MAIN(FileSystemTest)
#include "test_filesystem.moc"
