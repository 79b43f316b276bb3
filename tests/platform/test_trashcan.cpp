// The trash of our own: where an item goes, what its entry records, and that an item of the home
// volume whose home trash refuses stays where it is instead of going to another trash.
#include "support/files.h"

#include "platform/filesystem.h"
#include "platform/trashcan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmere;
using testsupport::readFile;
using testsupport::writeFile;

class TrashcanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        m_home = m_root->path() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(m_home));
        qputenv("HOME", QFile::encodeName(m_home));
        qunsetenv("XDG_DATA_HOME");
    }

    // Renamed into the home trash under its own name, then under a number; each entry names the
    // path it came from, and restores to it.
    void homeTrash_entriesRecordTheOriginalAndRestore()
    {
        const QString item = m_root->path() + QStringLiteral("/work/a b%.txt");
        QVERIFY(writeFile(item, "first"));
        platform::TrashEntry first;
        QCOMPARE(platform::putInTrash(platform::nativePath(item), &first), 0);
        QVERIFY(!QFile::exists(item));
        QCOMPARE(first.trashFolder, platform::nativePath(m_home + QStringLiteral("/.local/share/Trash")));
        QCOMPARE(first.name, QByteArray("a b%.txt"));
        QCOMPARE(readFile(QFile::decodeName(first.filePath())), QByteArray("first"));
        const QByteArray info = readFile(QFile::decodeName(first.infoPath()));
        QVERIFY2(info.startsWith(QByteArray("[Trash Info]\nPath=" + platform::nativePath(item).toPercentEncoding("/") + '\n')),
                 info.constData());
        QVERIFY(info.contains("\nDeletionDate="));
        struct stat status {};
        QCOMPARE(::stat(first.trashFolder.constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0700));

        QVERIFY(writeFile(item, "second"));
        platform::TrashEntry second;
        QCOMPARE(platform::putInTrash(platform::nativePath(item), &second), 0);
        QCOMPARE(second.name, QByteArray("a b%.txt.2"));

        // The name is taken again: the entry stays in the trash.
        QVERIFY(writeFile(item, "new"));
        const int folder = ::open(QFile::encodeName(m_root->path() + QStringLiteral("/work")).constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        QCOMPARE(platform::restoreFromTrash(first, folder, "a b%.txt"), EEXIST);
        QVERIFY(platform::isInTrash(first));
        QCOMPARE(platform::restoreFromTrash(second, folder, "restored.txt"), 0);
        ::close(folder);
        QCOMPARE(readFile(m_root->path() + QStringLiteral("/work/restored.txt")), QByteArray("second"));
        QVERIFY(!platform::isInTrash(second));
        QVERIFY(!QFile::exists(QFile::decodeName(second.infoPath())));
    }

    // The home trash cannot be used: the item is on its volume, so no other trash may take it.
    // A name already in the trash ten thousand times still finds a number, and the next one
    // carries on from there.
    void manyEntriesOfOneName()
    {
        const QString item = m_root->path() + QStringLiteral("/work/x");
        platform::TrashEntry first;
        QVERIFY(writeFile(item, "0"));
        QCOMPARE(platform::putInTrash(platform::nativePath(item), &first), 0);
        const QString info = QFile::decodeName(first.trashFolder) + QStringLiteral("/info/");
        for (int number = 2; number <= 10000; ++number)
            QVERIFY(writeFile(info + QStringLiteral("x.%1.trashinfo").arg(number), ""));
        for (const QByteArray &expected : {QByteArray("x.10001"), QByteArray("x.10002")}) {
            QVERIFY(writeFile(item, expected));
            platform::TrashEntry entry;
            QCOMPARE(platform::putInTrash(platform::nativePath(item), &entry), 0);
            QCOMPARE(entry.name, expected);
            QCOMPARE(readFile(QFile::decodeName(entry.filePath())), expected);
        }
    }

    void homeTrashRefuses_itemStays_data()
    {
        QTest::addColumn<QString>("blocker"); // below the data home: a file where a folder must be
        QTest::addColumn<int>("error");
        QTest::newRow("trash is a file") << "Trash" << ENOTDIR;
        QTest::newRow("files is a file") << "Trash/files" << ENOTDIR;
        QTest::newRow("data home is a file") << "" << EEXIST;
    }

    void homeTrashRefuses_itemStays()
    {
        QFETCH(QString, blocker);
        const QString dataHome = m_home + QStringLiteral("/.local/share");
        QVERIFY(writeFile(blocker.isEmpty() ? dataHome : dataHome + QLatin1Char('/') + blocker, "in the way"));
        const QString item = m_root->path() + QStringLiteral("/work/kept.txt");
        QVERIFY(writeFile(item, "kept"));
        const bool topTrashExisted = QFileInfo::exists(QStringLiteral("/.Trash-%1").arg(::getuid()));

        platform::TrashEntry entry;
        QTEST(platform::putInTrash(platform::nativePath(item), &entry), "error");
        QCOMPARE(readFile(item), QByteArray("kept"));
        QVERIFY(!entry.isValid());
        QCOMPARE(QFileInfo::exists(QStringLiteral("/.Trash-%1").arg(::getuid())), topTrashExisted);
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_home;
};

QTEST_GUILESS_MAIN(TrashcanTest)
#include "test_trashcan.moc"
