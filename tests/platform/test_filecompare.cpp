// Comparing two files by contents: sizes, the first difference wherever it lies, large sparse
// files in little memory, and what cannot be compared.
#include "platform/filecompare.h"
#include "support/files.h"
#include "support/otheruser.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmere::platform;

namespace {

// One mebibyte, 1048576 bytes; the rows below place their sizes and differences by it.
constexpr qsizetype Block = 1 << 20;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The array starts uninitialized because the loop writes every byte. The contents differ from run
// to run, so the rows may rely only on how two arrays relate.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Returns 0 when the comparison was made, whatever its outcome, and otherwise an errno value or
// one of the platform layer's own codes. The verdict itself comes back through `sameness`.
int compare(const QString &first, const QString &second, Sameness *sameness)
{
    return compareFilesAt(native(first), native(second), sameness);
}

long peakKilobytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in kilobytes and is the highest value so far: it never falls, so a
    // difference between two calls shows growth only.
    return usage.ru_maxrss;
}

// A file of `size` bytes that holds nothing but a hole and, when given, one byte near its end.
bool writeSparse(const QString &path, qint64 size, char last)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // ftruncate() extends the file without writing data. The byte goes to size - 2, so the file
    // still ends in a zero from the hole. A `last` of 0 means no byte is written.
    const bool ok = ::ftruncate(fd, size) == 0 && (last == 0 || ::pwrite(fd, &last, 1, size - 2) == 1);
    ::close(fd);
    return ok;
}

} // namespace

class TestFileCompare final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contents_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("identical");

        // Three blocks and 7 bytes, 3145735 in all, so the end of the file does not fall on a
        // block boundary.
        const QByteArray blocks = randomBytes(3 * Block + 7);
        QByteArray lastByte = blocks;
        // Flipping a bit makes the byte differ whatever its random value was; assigning a fixed
        // one could hit the same value by chance.
        lastByte[lastByte.size() - 1] = char(lastByte.back() ^ 1);
        QByteArray blockEdge = blocks;
        // Index Block is the first byte after the first mebibyte, where an error in stepping from
        // one block to the next would show.
        blockEdge[Block] = char(blockEdge[Block] ^ 0x80);
        QTest::newRow("both empty: identical by size") << QByteArray() << QByteArray() << true;
        QTest::newRow("same bytes") << QByteArray("photo") << QByteArray("photo") << true;
        QTest::newRow("one more byte") << QByteArray("photo") << QByteArray("photos") << false;
        QTest::newRow("empty and not") << QByteArray() << QByteArray("x") << false;
        QTest::newRow("first byte differs") << QByteArray("Xhoto") << QByteArray("photo") << false;
        QTest::newRow("several blocks, same") << blocks << blocks << true;
        QTest::newRow("several blocks, last byte differs") << blocks << lastByte << false;
        QTest::newRow("first byte of the second block differs") << blocks << blockEdge << false;
    }

    void contents()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, identical);
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath("a"), first));
        QVERIFY(testsupport::writeFile(dir.filePath("b"), second));
        Sameness sameness = Sameness::Identical;
        QCOMPARE(compare(dir.filePath("a"), dir.filePath("b"), &sameness), 0);
        QCOMPARE(sameness, identical ? Sameness::Identical : Sameness::Different);
        // Swapped, the same pair must give the same verdict: with "photo" and "photos" the longer
        // file is now the first.
        QCOMPARE(compare(dir.filePath("b"), dir.filePath("a"), &sameness), 0);
        QCOMPARE(sameness, identical ? Sameness::Identical : Sameness::Different);
    }

    // Half a gibibyte each, compared through the same two blocks: the peak memory hardly moves.
    void largeSparseFilesInLittleMemory()
    {
        QTemporaryDir dir;
        constexpr qint64 Size = qint64(512) << 20;
        QVERIFY(writeSparse(dir.filePath("a"), Size, 'z'));
        QVERIFY(writeSparse(dir.filePath("b"), Size, 'z'));
        QVERIFY(writeSparse(dir.filePath("c"), Size, 'y'));
        Sameness sameness = Sameness::Different;
        // Buffers made on first use are thus already part of the peak measured next.
        QCOMPARE(compare(dir.filePath("a"), dir.filePath("b"), &sameness), 0); // makes the blocks first
        const long before = peakKilobytes();
        QCOMPARE(compare(dir.filePath("a"), dir.filePath("b"), &sameness), 0);
        QCOMPARE(sameness, Sameness::Identical);
        // The two files differ only at offset 536870910, so everything before it has to compare
        // equal first.
        QCOMPARE(compare(dir.filePath("a"), dir.filePath("c"), &sameness), 0);
        QCOMPARE(sameness, Sameness::Different);
        // The limit is 16384 kilobytes, 16 MiB, while holding even one of the files whole would
        // take 512 MiB.
        QVERIFY2(peakKilobytes() - before < 16 * 1024, qPrintable(QString::number(peakKilobytes() - before)));
    }

    // The caller's file offsets are its own: a comparison reads at offsets and moves none.
    void descriptorsKeepTheirOffsets()
    {
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath("a"), "0123456789"));
        QVERIFY(testsupport::writeFile(dir.filePath("b"), "0123456789"));
        const int a = ::open(native(dir.filePath("a")).constData(), O_RDONLY | O_CLOEXEC);
        const int b = ::open(native(dir.filePath("b")).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(a >= 0 && b >= 0);
        // The offsets differ on purpose: reading from the current positions would set "3456789"
        // against "0123456789" and find a difference.
        QCOMPARE(::lseek(a, 3, SEEK_SET), off_t(3));
        Sameness sameness = Sameness::Different;
        ComparedFiles compared;
        QCOMPARE(compareOpenFiles(a, b, &sameness, &compared), 0);
        QCOMPARE(sameness, Sameness::Identical);
        // Seeking by 0 from the current position reports the offset without moving it.
        QCOMPARE(::lseek(a, 0, SEEK_CUR), off_t(3));
        QCOMPARE(::lseek(b, 0, SEEK_CUR), off_t(0));
        QCOMPARE(compared.first.size, qint64(10));
        // Equal contents do not make them one file: the identities must be valid and still differ.
        QVERIFY(compared.first.identity.valid && !(compared.first.identity == compared.second.identity));
        ::close(a);
        ::close(b);
    }

    void whatCannotBeCompared()
    {
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath("file"), "same"));
        QVERIFY(testsupport::writeFile(dir.filePath("real"), "same"));
        QVERIFY(QDir().mkpath(dir.filePath("folder")));
        QCOMPARE(::mkfifo(native(dir.filePath("fifo")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("own link")));
        // Starts as Identical, so the check after the missing file proves that a failed comparison
        // also resets the verdict to Different.
        Sameness sameness = Sameness::Identical;
        QCOMPARE(compare(dir.filePath("file"), dir.filePath("missing"), &sameness), ENOENT);
        QCOMPARE(sameness, Sameness::Different);
        // A FIFO is never opened, so nothing waits for a writer.
        QCOMPARE(compare(dir.filePath("file"), dir.filePath("fifo"), &sameness), NotARegularFile);
        QCOMPARE(compare(dir.filePath("folder"), dir.filePath("file"), &sameness), NotARegularFile);
        // The runner's own link is followed.
        QCOMPARE(compare(dir.filePath("file"), dir.filePath("own link"), &sameness), 0);
        QCOMPARE(sameness, Sameness::Identical);
        // The checks above have already run for every user; only the rest needs root.
        if (::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("foreign link")));
        // lchown() changes the link itself and leaves the owner of the file behind it alone.
        QCOMPARE(::lchown(native(dir.filePath("foreign link")).constData(), testsupport::NobodyId,
                          testsupport::NobodyId),
                 0);
        QCOMPARE(compare(dir.filePath("file"), dir.filePath("foreign link"), &sameness), LinkOfAnotherUser);
        // The code tells which side was refused: the first path is the source and has its own
        // error, the second gives LinkOfAnotherUser.
        QCOMPARE(compare(dir.filePath("foreign link"), dir.filePath("file"), &sameness), SourceLinkOfAnotherUser);
    }
};

QTEST_GUILESS_MAIN(TestFileCompare)
#include "test_filecompare.moc"
