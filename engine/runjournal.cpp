#include "engine/runjournal.h"

#include "common/translation.h"
#include "engine/chaindigest.h"
#include "engine/logging.h"
#include "engine/mergerun.h"
#include "platform/descriptor.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::engine {

namespace {

// Made only of characters that percent-encoding leaves alone, because parseJournal compares it
// with the raw start of the file before decoding anything.
const QByteArray Magic = QByteArrayLiteral("quillmere-journal");
const QByteArray Version = QByteArrayLiteral("1");
// Fixed width with the largest unit first, so comparing stamps as text orders them by time.
// journalNamePattern expects this same shape.
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");
constexpr int MaxJournalsPerSecond = 10000;
constexpr qint64 MaxJournalSize = qint64(1) << 30;
// Hex characters kept of each SHA-256 digest, half of its 64. Changing it makes existing journals
// unreadable, as parseJournal requires this exact length.
constexpr qsizetype DigestLength = 32;
constexpr auto SyncInterval = std::chrono::seconds(1);

// Captures the stamp and the optional number: "merge-20261215-093502-2.journal" gives
// "20261215-093502" and "2". It must keep matching what journalFileName builds, or listing and
// pruning would pass over new journals.
const QRegularExpression &journalNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^merge-(\\d{8}-\\d{6})(?:-(\\d+))?\\.journal$"));
    return pattern;
}

// Each line's digest covers the line before it too: a line dropped, moved or taken from another
// journal breaks the chain.
QByteArray digestOf(const QByteArray &previous, const QByteArray &body)
{
    return chainDigest(previous, body);
}

// Spaces, newlines and percent signs are escaped, so a path holding them can neither split a field
// nor end a line: "/a b" becomes "/a%20b". Slashes stay readable.
QByteArray encoded(const QByteArray &field)
{
    return field.toPercentEncoding("/");
}

QByteArray numberText(qint64 value)
{
    return QByteArray::number(value);
}

// An empty field leaves two separators side by side, and the split in parseJournal gives it back
// as empty, so field counts survive the round trip.
QByteArray bodyOf(const QList<QByteArray> &fields)
{
    QList<QByteArray> encodedFields;
    encodedFields.reserve(fields.size());
    for (const QByteArray &field : fields)
        encodedFields << encoded(field);
    return encodedFields.join(' ');
}

// The line of a record's body, its digest chained to the line before.
QByteArray chainedLine(const QByteArray &body, QByteArray *lastDigest)
{
    *lastDigest = digestOf(*lastDigest, body);
    // The caller's digest has already moved on to this line, so lines must reach the file in the
    // order they were built.
    return body + ' ' + *lastDigest + '\n';
}

struct JournalName {
    QString stamp;
    int number;
    QByteArray name;
};

// Within one second the numbers are compared as integers, so number 10 counts as newer than 9,
// which a comparison of text would get wrong.
bool newerFirst(const JournalName &a, const JournalName &b)
{
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
}

// Any other file name gives nullopt, which keeps pruneJournals from removing reports or foreign
// files in the same folder. A name without a number counts as number 1, as journalFileName leaves
// that one out.
std::optional<JournalName> journalName(const QByteArray &name)
{
    const QRegularExpressionMatch match = journalNamePattern().match(QString::fromLatin1(name));
    if (!match.hasMatch())
        return std::nullopt;
    return JournalName{match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(), name};
}

// Text that is not a number, or does not fit the type, gives false, and the record holding it is
// then refused.
bool toNumber(const QByteArray &text, qint64 *value)
{
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

bool toUnsigned(const QByteArray &text, quint64 *value)
{
    bool ok = false;
    *value = text.toULongLong(&ok);
    return ok;
}

// One record's fields (decoded) into a record; false for a line of no known shape.
bool readRecord(const QList<QByteArray> &fields, JournalContents *contents)
{
    // value() gives an empty array for a missing field instead of reading out of bounds. The tags,
    // field counts and field order below must match what the RunJournal methods append.
    const QByteArray tag = fields.value(0);
    JournalRecord record;
    record.path = fields.value(1);
    if (tag == "folder" && fields.size() == 2) {
        record.kind = JournalRecordKind::FolderCreated;
    } else if (tag == "file" && fields.size() == 7) {
        record.kind = JournalRecordKind::FilePublished;
        platform::FileState &state = record.published;
        state.identity.valid = true;
        if (!toUnsigned(fields[2], &state.identity.device) || !toUnsigned(fields[3], &state.identity.inode) ||
            !toNumber(fields[4], &state.size) || !toNumber(fields[5], &state.modifiedNs) ||
            !toNumber(fields[6], &state.changedNs))
            return false;
    } else if (tag == "replaced" && fields.size() == 6) {
        record.kind = JournalRecordKind::FileReplaced;
        record.entry = {fields[2], fields[3]};
        record.replaced.valid = true;
        if (!toUnsigned(fields[4], &record.replaced.device) || !toUnsigned(fields[5], &record.replaced.inode))
            return false;
    } else if (tag == "trashed" && fields.size() == 4) {
        record.kind = JournalRecordKind::SourceTrashed;
        record.entry = {fields[2], fields[3]};
    } else if (tag == "end" && fields.size() == 2) {
        // The end and undone marks only set flags and return before the path check, since their
        // second field is an outcome or a time and not a path.
        contents->ended = true;
        return true;
    } else if (tag == "undone" && fields.size() == 2) {
        contents->undone = true;
        return true;
    } else {
        return false;
    }
    // Undo works on these paths, so a relative one, which would depend on the current directory,
    // is refused.
    if (!record.path.startsWith('/'))
        return false;
    contents->records.push_back(std::move(record));
    return true;
}

QString damagedText(const QString &path)
{
    return translateText("The merge journal is incomplete or was changed: %1").arg(path);
}

// The whole journal checked: every line whole, its digest right, the head first and this user's.
// Every line is checked either way; Records keeps them, Summary only counts the files published
// (a list of runs needs no more, and a run of a million files has a million records).
enum class JournalDetail { Records, Summary };

// Returns an empty text when the journal is sound, otherwise the translated reason. On failure
// contents may hold the records read before the bad line, so callers must look at the text first.
// On success lastDigest is that of the final line, ready for another to be chained on.
QString parseJournal(const QByteArray &bytes, const QString &path, JournalContents *contents, QByteArray *lastDigest,
                     JournalDetail detail = JournalDetail::Records)
{
    *contents = {};
    lastDigest->clear();
    if (!bytes.startsWith(QByteArray(Magic + ' ')))
        return translateText("This is not a merge journal: %1").arg(path);
    // Without a final newline the last line was cut short. The check also guarantees that the
    // search for a line's end in the loop always finds one.
    if (!bytes.endsWith('\n'))
        return damagedText(path);
    for (qsizetype start = 0, index = 0; start < bytes.size(); ++index) {
        const qsizetype end = bytes.indexOf('\n', start);
        const QByteArray line = bytes.mid(start, end - start);
        start = end + 1;
        // The digest is what follows the last space; encoded fields contain none. In "folder /a"
        // plus a space and 32 digest characters, the last space is at 9 and the line is 42 long,
        // so 42 - 9 - 1 gives 32.
        const qsizetype space = line.lastIndexOf(' ');
        if (space < 0 || line.size() - space - 1 != DigestLength)
            return damagedText(path);
        const QByteArray body = line.left(space);
        const QByteArray digest = digestOf(*lastDigest, body);
        if (digest != line.mid(space + 1))
            return damagedText(path);
        *lastDigest = digest;
        // Split first, decode after: the other way round, a space inside a path would become a
        // separator.
        QList<QByteArray> fields = body.split(' ');
        for (QByteArray &field : fields)
            field = QByteArray::fromPercentEncoding(field);
        // The head holds the magic, the version, the user id, the start time and the target
        // folder, in the order RunJournal::create appends them.
        if (index == 0) {
            qint64 userId = -1;
            if (fields.size() != 5 || fields[1] != Version || !toNumber(fields[2], &userId))
                return translateText("This is not a merge journal: %1").arg(path);
            if (userId != qint64(::getuid()))
                return translateText("The merge journal belongs to another user: %1").arg(path);
            contents->userId = uint(userId);
            contents->started = QDateTime::fromString(QString::fromUtf8(fields[3]), Qt::ISODate);
            contents->targetFolder = QString::fromUtf8(fields[4]);
            continue;
        }
        // After its end a journal only takes the undo's mark.
        if (contents->ended && fields.value(0) != "undone")
            return damagedText(path);
        if (!readRecord(fields, contents))
            return damagedText(path);
        // The record was needed only to check and count it. Dropping it at once keeps at most one
        // in memory.
        if (detail == JournalDetail::Summary && !contents->records.empty()) {
            if (contents->records.back().kind == JournalRecordKind::FilePublished)
                ++contents->publishedCount;
            contents->records.pop_back();
        }
    }
    // A missing end record is no error: ended stays false, and the journal of a killed run can
    // still be undone.
    return {};
}

// Opens the journal without following a link, as the running user's regular file.
int openJournal(const QString &path, int flags, QString *errorText)
{
    // The checks below go through the opened descriptor and not the path, so they concern the very
    // file that is read later, even if the name is given to another meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        *errorText = translateText("The merge journal cannot be read: %1").arg(path) + QStringLiteral(" - ") +
                     platform::systemErrorText(error);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaxJournalSize) {
        ::close(fd);
        *errorText = translateText("This is not a merge journal: %1").arg(path);
        return -1;
    }
    if (status.st_uid != ::getuid()) {
        ::close(fd);
        *errorText = translateText("The merge journal belongs to another user: %1").arg(path);
        return -1;
    }
    return fd;
}

QByteArray readAll(int fd, bool *ok)
{
    QByteArray bytes;
    // Room for the whole file at once: growing by doubling would hold up to twice its size.
    if (struct stat status{}; ::fstat(fd, &status) == 0 && status.st_size > 0 && status.st_size <= MaxJournalSize)
        bytes.reserve(qsizetype(status.st_size) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *ok = false;
            return {};
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
        if (bytes.size() > MaxJournalSize) {
            *ok = false;
            return {};
        }
    }
    // A run's records go into a window of the file made ahead of them: one killed, or still going,
    // leaves the rest of that window as zero bytes after its last line.
    qsizetype recorded = bytes.size();
    while (recorded > 0 && bytes[recorded - 1] == '\0')
        --recorded;
    bytes.truncate(recorded);
    *ok = true;
    return bytes;
}

} // namespace

QString journalFileName(const QDateTime &startedAt, int number)
{
    const QString stamp = startedAt.toString(StampFormat);
    if (number <= 1)
        return QStringLiteral("merge-%1.journal").arg(stamp);
    return QStringLiteral("merge-%1-%2.journal").arg(stamp).arg(number);
}

QString journalPathOfReport(const QString &reportPath)
{
    QString path = reportPath;
    if (path.endsWith(QLatin1String(".csv")))
        path.chop(4);
    return path + QStringLiteral(".journal");
}

QStringList journalPaths(const QString &folder)
{
    std::vector<JournalName> journals;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (std::optional<JournalName> journal = journalName(QFile::encodeName(name)))
            journals.push_back(*journal);
    }
    std::sort(journals.begin(), journals.end(), newerFirst);
    QStringList paths;
    for (const JournalName &journal : journals)
        paths << dir.filePath(QFile::decodeName(journal.name));
    return paths;
}

// With 52 journals and keep at 50, the two oldest go. A keep of zero or less removes them all, and
// the max() stops a negative value from moving the iterator before the beginning.
void pruneJournals(const platform::OwnFolder &folder, int keep)
{
    std::vector<JournalName> journals;
    for (const QByteArray &name : folder.fileNames()) {
        if (std::optional<JournalName> journal = journalName(name))
            journals.push_back(*journal);
    }
    if (int(journals.size()) <= keep)
        return;
    std::sort(journals.begin(), journals.end(), newerFirst);
    for (auto it = journals.begin() + std::max(keep, 0); it != journals.end(); ++it)
        folder.removeFile(it->name);
}

RunJournal::RunJournal(int fd, int number, QString path)
    : m_fd(fd)
    , m_file(fd, 0)
    , m_number(number)
    , m_path(std::move(path))
{
}

std::unique_ptr<RunJournal> RunJournal::create(const platform::OwnFolder &folder, const QString &targetFolder,
                                               const QDateTime &startedAt, int *error)
{
    for (int number = 1; number <= MaxJournalsPerSecond; ++number) {
        const QString name = journalFileName(startedAt, number);
        // The report will take the same number: skip numbers a report of that second has.
        struct stat status {};
        const QString reportName = name.chopped(int(qstrlen(".journal"))) + QStringLiteral(".csv");
        if (::fstatat(folder.descriptor(), QFile::encodeName(reportName).constData(), &status, AT_SYMLINK_NOFOLLOW) ==
            0)
            continue;
        const int fd = ::openat(folder.descriptor(), QFile::encodeName(name).constData(),
                                O_CREAT | O_EXCL | O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *error = errno;
            return nullptr;
        }
        // Held until the process ends, however it ends: an undo meanwhile is refused.
        ::flock(fd, LOCK_EX);
        std::unique_ptr<RunJournal> journal(
            new RunJournal(fd, number, QDir(QFile::decodeName(folder.path())).filePath(name)));
        journal->append({Magic, Version, numberText(qint64(::getuid())), startedAt.toString(Qt::ISODate).toUtf8(),
                         targetFolder.toUtf8()});
        if (journal->failed()) {
            *error = EIO;
            return nullptr;
        }
        return journal;
    }
    *error = EEXIST;
    return nullptr;
}

void RunJournal::append(const QList<QByteArray> &fields)
{
    // Encoded before the lock: the copy threads wait for each other only for the chain's digest
    // and the write.
    const QByteArray body = bodyOf(fields);
    const std::lock_guard lock(m_mutex);
    const QByteArray line = chainedLine(body, &m_lastDigest);
    if (m_file.append(line) != 0 && !m_failed) {
        m_failed = true;
        qCWarning(lcEngine) << "the run's journal could not be written:" << m_path;
    }
}

void RunJournal::folderCreated(const QByteArray &path)
{
    append({"folder", path});
}

void RunJournal::filePublished(const QByteArray &path, const platform::FileState &state)
{
    // Seven fields with the tag, read back by position in readRecord; a change here needs the same
    // change there.
    append({"file", path, numberText(qint64(state.identity.device)), numberText(qint64(state.identity.inode)),
            numberText(state.size), numberText(state.modifiedNs), numberText(state.changedNs)});
}

void RunJournal::fileReplaced(const QByteArray &path, const platform::ReplacedFile &replaced)
{
    append({"replaced", path, replaced.entry.trashFolder, replaced.entry.name,
            numberText(qint64(replaced.identity.device)), numberText(qint64(replaced.identity.inode))});
}

void RunJournal::sourceTrashed(const QByteArray &path, const platform::TrashEntry &entry)
{
    append({"trashed", path, entry.trashFolder, entry.name});
}

void RunJournal::sync()
{
    // Every record is already written whole, so a killed run loses none of them; here the disk is
    // only asked to start writing, and the wait comes once, at the end (a wait after each folder
    // cost as much as the copies of a small-file run). Only whole pages are handed over, at most
    // once a second: the next record written into a page under write-back waits for the disk, and
    // a request after each folder of three files made the run a third slower.
    const std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    static const qint64 pageSize = ::sysconf(_SC_PAGESIZE);
    const qint64 wholePages = m_file.size() / pageSize * pageSize;
    if (wholePages == 0 || now - m_lastSync < SyncInterval)
        return;
    m_lastSync = now;
    ::sync_file_range(m_fd.get(), 0, wholePages, SYNC_FILE_RANGE_WRITE);
}

bool RunJournal::finish(RunOutcome outcome)
{
    append({"end", outcome == RunOutcome::Finished ? "finished" : "cancelled"});
    const std::lock_guard lock(m_mutex);
    if ((m_file.close() != 0 || ::fdatasync(m_fd.get()) != 0) && !m_failed) {
        m_failed = true;
        qCWarning(lcEngine) << "the run's journal could not be saved:" << m_path;
    }
    return !m_failed;
}

bool RunJournal::failed() const
{
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

qint64 JournalContents::publishedFiles() const
{
    // Works for both ways of reading: a summary has the count and no records, a full read has the
    // records and a count of zero.
    return publishedCount + std::count_if(records.begin(), records.end(), [](const JournalRecord &record) {
               return record.kind == JournalRecordKind::FilePublished;
           });
}

JournalFile::JournalFile(int fd, QString path)
    : m_fd(fd)
    , m_path(std::move(path))
{
}

std::unique_ptr<JournalFile> JournalFile::open(const QString &path, QString *errorText)
{
    const int fd = openJournal(path, O_RDWR | O_APPEND, errorText);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<JournalFile> file(new JournalFile(fd, path));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *errorText = translateText("This merge is still running: %1").arg(path);
        return nullptr;
    }
    bool ok = false;
    const QByteArray bytes = readAll(fd, &ok);
    if (!ok) {
        *errorText = damagedText(path);
        return nullptr;
    }
    file->m_recorded = bytes.size();
    *errorText = parseJournal(bytes, path, &file->m_contents, &file->m_lastDigest);
    if (errorText->isEmpty() && file->m_contents.undone)
        *errorText = translateText("This merge has already been undone: %1").arg(path);
    if (!errorText->isEmpty())
        return nullptr;
    return file;
}

bool JournalFile::markUndone()
{
    const QByteArray line =
        chainedLine(bodyOf({"undone", QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8()}), &m_lastDigest);
    // The mark follows the last line, not the unused rest of a killed run's window.
    if (::ftruncate(m_fd.get(), m_recorded) != 0 || platform::writeAll(m_fd.get(), line) != 0 ||
        ::fdatasync(m_fd.get()) != 0)
        return false;
    m_contents.undone = true;
    return true;
}

JournalContents readJournal(const QString &path, QString *errorText)
{
    // On an error these contents may be partly filled, so errorText decides whether they count.
    // Unlike JournalFile::open, a run already undone is no error here; its undone flag is set
    // instead.
    JournalContents contents;
    const int fd = openJournal(path, O_RDONLY, errorText);
    if (fd < 0)
        return contents;
    bool ok = false;
    const QByteArray bytes = readAll(fd, &ok);
    ::close(fd);
    QByteArray lastDigest;
    *errorText = ok ? parseJournal(bytes, path, &contents, &lastDigest, JournalDetail::Summary) : damagedText(path);
    return contents;
}

} // namespace quillmere::engine
