#include "engine/runreport.h"

#include "common/csv.h"
#include "common/datafolder.h"
#include "common/translation.h"
#include "engine/logtext.h"
#include "engine/progressstatus.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUtf8StringView>

#include <algorithm>
#include <cerrno>

namespace quillmere::engine {

namespace {

const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr qint64 CopyChunk = 1024 * 1024;
// Reports of one second, "-2", "-3" ...: far more than runs can start in a second.
constexpr int MaxReportsPerSecond = 10000;

const QRegularExpression &reportNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^merge-(\\d{8}-\\d{6})(?:-(\\d+))?\\.csv$"));
    return pattern;
}

QString methodText(const MergeOptions &options)
{
    return options.move ? translateText("Move") : translateText("Copy");
}

QString mergeTypeText(const MergeOptions &options)
{
    return options.preserveStructure ? translateText("Preserve folder structure")
                                     : translateText("Merge all files into the root of the target folder");
}

// In the order the run weighs the flags.
QString existingFilesText(const MergeOptions &options)
{
    if (options.preserveOriginal)
        return translateText("Preserve original file");
    if (options.numberedCopy)
        return translateText("Create numbered copy");
    return translateText("Overwrite");
}

QString actionText(const PlannedFile &file)
{
    if (file.isFolder)
        return translateText("Create folder");
    switch (file.action) {
    case FileAction::Copy:
        return translateText("Copy");
    case FileAction::CopyNumbered:
        return translateText("Create numbered copy");
    case FileAction::KeepOriginal:
        return translateText("Preserve original file");
    case FileAction::Overwrite:
        return translateText("Overwrite");
    case FileAction::Identical:
    case FileAction::Fail:
        break;
    }
    return translateText("Skip");
}

// Why a file did not arrive, or a note on one that did.
QString reasonText(const PlannedFile &file, int failure)
{
    if (failure != 0)
        return fileErrorText(failure);
    if (file.compareError != 0)
        return translateText("Not compared: %1").arg(fileErrorText(file.compareError));
    return QString();
}

QString resultText(const PlannedFile &file, int failure)
{
    if (failure != 0)
        return translateText("Failed");
    if (file.action == FileAction::Identical)
        return translateText("Identical: skipped");
    return translateText("OK");
}

// The "Verified" column: a copy read back and found equal, or one read back and found wrong.
QString verifiedText(const PlannedFile &file, int failure)
{
    if (file.verified)
        return translateText("Yes");
    return failure == platform::CopyMismatch ? translateText("No") : QString();
}

// A path field as csvLine writes it: its own bytes where they are UTF-8 needing neither quotes nor
// an apostrophe, which is almost every name (a million-file report spends most of its time on its
// two paths a row), else the path decoded and written as any text.
void appendPathField(QByteArray &row, const QByteArray &path)
{
    // Decoding would drop a leading byte order mark.
    const bool asItIs = !path.isEmpty() && !path.startsWith("\xEF\xBB\xBF") && csvFieldUnchanged(path) &&
                        QUtf8StringView(path).isValidUtf8();
    if (asItIs)
        row += path;
    else
        row += csvField(platform::displayPath(path)).toUtf8();
}

// The error that kept the file out: the run's when it had one, else the planner's.
int failureOf(const PlannedFile &file)
{
    if (file.result != 0)
        return file.result;
    return file.action == FileAction::Fail ? (file.error != 0 ? file.error : EIO) : 0;
}

} // namespace

QString reportsFolderOf(const QString &dataFolder)
{
    return withTrailingSlash(dataFolder) + QStringLiteral("reports");
}

QString reportFileName(const QDateTime &startedAt, int number)
{
    const QString stamp = startedAt.toString(StampFormat);
    if (number <= 1)
        return QStringLiteral("merge-%1.csv").arg(stamp);
    return QStringLiteral("merge-%1-%2.csv").arg(stamp).arg(number);
}

namespace {

struct ReportName {
    QString stamp;
    int number;
    QString name;
};

// Newest first, by the time in the name and then the number of that second.
std::vector<ReportName> reportNames(const QString &folder)
{
    std::vector<ReportName> reports;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = reportNamePattern().match(name);
        if (match.hasMatch())
            reports.push_back({match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(), name});
    }
    std::sort(reports.begin(), reports.end(), [](const ReportName &a, const ReportName &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    return reports;
}

// The value of a "key,value" line as csvLine wrote it: the second field, unquoted.
QString secondField(const QString &line)
{
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                fields.last() += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                fields.last() += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    QString value = fields.value(1);
    // csvField marks a text a spreadsheet would take for a formula with an apostrophe.
    if (value.size() > 1 && value[0] == QLatin1Char('\'') && isFormulaStart(value[1]))
        value.remove(0, 1);
    return value;
}

} // namespace

void pruneReports(const platform::OwnFolder &folder, int keep)
{
    // Only through the held folder, and only regular files: a link placed among the reports is
    // never followed, nor removed.
    struct Report {
        QString stamp;
        int number;
        QByteArray name;
    };
    std::vector<Report> reports;
    for (const QByteArray &name : folder.fileNames()) {
        const QRegularExpressionMatch match = reportNamePattern().match(QString::fromLatin1(name));
        if (match.hasMatch())
            reports.push_back({match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(), name});
    }
    if (int(reports.size()) <= keep)
        return;
    std::sort(reports.begin(), reports.end(), [](const Report &a, const Report &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    for (auto it = reports.begin() + std::max(keep, 0); it != reports.end(); ++it)
        folder.removeFile(it->name);
}

QStringList reportPaths(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const ReportName &report : reportNames(folder))
        paths << dir.filePath(report.name);
    return paths;
}

ReportHead readReportHead(const QString &path)
{
    // The head's lines, in the order RunReport::summary writes them.
    enum Line {
        Started,
        Finished,
        TimeTaken,
        Result,
        Target,
        Method,
        MergeType,
        Existing,
        Folders,
        Copied,
        Kept,
        Failed
    };
    QFile file(path);
    ReportHead head;
    if (!file.open(QIODevice::ReadOnly))
        return head;
    QStringList values;
    while (values.size() <= Failed && !file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine(64 * 1024));
        if (values.isEmpty() && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            break;
        values << secondField(line);
    }
    head.started = values.value(Started);
    head.result = values.value(Result);
    head.targetFolder = values.value(Target);
    head.filesCopied = values.value(Copied);
    head.filesFailed = values.value(Failed);
    return head;
}

QString reportFailureText(const QString &folder)
{
    return translateText("The run report could not be written: %1").arg(folder);
}

QByteArray csvLine(const QStringList &fields)
{
    return csvRecord(fields).toUtf8() + "\r\n";
}

RunReport::RunReport(const QString &folder, const MergeOptions &options, const MergeJob &job,
                     const QDateTime &startedAt)
    : m_folder(folder)
    , m_options(options)
    , m_targetFolder(job.targetFolder)
    , m_startedAt(startedAt)
{
}

RunReport::~RunReport() = default;

bool RunReport::begin()
{
    int error = 0;
    m_held = platform::OwnFolder::open(platform::nativePath(m_folder), &error);
    if (!m_held)
        return false;
    // The rows wait in a file without a name inside the reports folder: a crash leaves nothing
    // behind, and a folder that takes no file is known before the run starts.
    m_rows = m_held->createUnnamedFile(&error);
    if (!m_rows) {
        m_held.reset();
        return false;
    }
    m_journal = RunJournal::create(*m_held, m_targetFolder, m_startedAt, &error);
    m_journalIncomplete = !m_journal;
    QStringList captions{translateText("Source"), translateText("Target"), translateText("Action"),
                         translateText("Size"),   translateText("Result"), translateText("Reason")};
    if (m_options.verify)
        captions << translateText("Verified");
    addRow(captions);
    return true;
}

void RunReport::addRow(QStringList fields)
{
    // Every row has the caption row's columns, so a spreadsheet lines them up; the "Verified"
    // column only when copies are verified.
    fields.resize(m_options.verify ? 7 : 6);
    writeRecord(csvLine(fields));
}

void RunReport::writeRecord(const QByteArray &record)
{
    if (m_rows->write(record) != record.size())
        m_rowsFailed = true;
}

void RunReport::addFolder(const FolderPlan &plan)
{
    if (!m_rows)
        return;
    ++m_totals.folders;
    if (!plan.errorText.isEmpty()) {
        addRow({plan.sourceFolder, QString(), QString(), QString(), translateText("Failed"), plan.errorText});
        // A folder refused whole (no room for it) names each file it would have brought.
        for (const PlannedFile &file : plan.refusedFiles) {
            if (file.isFolder)
                continue;
            addRow({platform::displayPath(plan.sourcePathOf(file)), platform::displayPath(file.targetPath),
                    actionText(file), QString::number(file.size), translateText("Not copied"), plan.errorText});
            ++m_totals.notCopied;
        }
        return;
    }
    QByteArray row;
    for (const PlannedFile &file : plan.files) {
        const int failure = failureOf(file);
        const QByteArray target = file.published ? file.publishedPath() : file.targetPath;
        // As addRow writes it, without a list of texts made and joined for every file.
        row.clear();
        appendPathField(row, plan.sourcePathOf(file));
        row += ',';
        appendPathField(row, target);
        const auto appendText = [&row](const QString &text) {
            row += ',';
            row += csvField(text).toUtf8();
        };
        appendText(actionText(file));
        // A size is a file's st_size: digits, which need neither quotes nor an apostrophe.
        row += ',';
        if (!file.isFolder)
            row += QByteArray::number(file.size);
        appendText(resultText(file, failure));
        appendText(reasonText(file, failure));
        if (m_options.verify)
            appendText(verifiedText(file, failure));
        row += "\r\n";
        writeRecord(row);
        if (file.isFolder)
            continue;
        if (failure != 0) {
            ++m_totals.failed;
        } else if (file.action == FileAction::KeepOriginal) {
            ++m_totals.kept;
        } else if (file.action == FileAction::Identical) {
            ++m_totals.identical;
        } else {
            ++m_totals.copied;
            m_totals.bytesCopied += file.size;
        }
    }
}

QByteArray RunReport::summary(RunOutcome outcome, const QDateTime &finishedAt) const
{
    const auto line = [](const QString &key, const QString &value) { return csvLine({key, value}); };
    QByteArray head = "\xEF\xBB\xBF";
    head += line(translateText("Started:"), m_startedAt.toString(TimeFormat));
    head += line(translateText("Finished:"), finishedAt.toString(TimeFormat));
    head += line(translateText("Time taken:"), formatDuration(m_startedAt.secsTo(finishedAt)));
    head += line(translateText("Result:"),
                 outcome == RunOutcome::Finished ? translateText("Completed!") : translateText("Canceled!"));
    head += line(translateText("Target Folder:"), m_targetFolder);
    head += line(translateText("Method:"), methodText(m_options));
    head += line(translateText("Merge Type:"), mergeTypeText(m_options));
    head += line(translateText("Existing Files:"), existingFilesText(m_options));
    head += line(translateText("Source folders:"), QString::number(m_totals.folders));
    head += line(translateText("Files copied:"), QString::number(m_totals.copied));
    head += line(translateText("Files kept:"), QString::number(m_totals.kept));
    head += line(translateText("Files failed:"), QString::number(m_totals.failed));
    // Below the lines older reports have, so readReportHead reads both alike.
    head += line(translateText("Files not copied:"), QString::number(m_totals.notCopied));
    if (m_options.skipIdentical)
        head += line(translateText("Files identical:"), QString::number(m_totals.identical));
    head += line(translateText("Bytes copied:"), QString::number(m_totals.bytesCopied));
    head += "\r\n";
    return head;
}

bool RunReport::writeReport(const QByteArray &head)
{
    platform::NewFile file(*m_held);
    if (file.open() != 0 || file.write(head.constData(), head.size()) != 0 || !m_rows->seek(0))
        return false;
    while (!m_rows->atEnd()) {
        const QByteArray chunk = m_rows->read(CopyChunk);
        if (chunk.isEmpty() || file.write(chunk.constData(), chunk.size()) != 0)
            return false;
    }
    // The name is taken only when free: a report of the same second keeps its own. The journal's
    // number comes first, so that report and journal share their name.
    for (int number = m_journal ? m_journal->number() : 1;; ++number) {
        const QString name = reportFileName(m_startedAt, number);
        const int error = file.publish(QFile::encodeName(name));
        if (error == 0) {
            m_path = QDir(m_folder).filePath(name);
            return true;
        }
        if (error != EEXIST || number >= MaxReportsPerSecond)
            return false;
    }
}

bool RunReport::finish(RunOutcome outcome, const QDateTime &finishedAt)
{
    if (m_journal) {
        m_journalIncomplete = !m_journal->finish(outcome);
        // Unlocked: the run may be undone from now on.
        m_journal.reset();
        pruneJournals(*m_held);
    }
    if (!m_rows || m_rowsFailed || !m_rows->flush())
        return false;
    const bool written = writeReport(summary(outcome, finishedAt));
    m_rows.reset();
    if (!written)
        return false;
    pruneReports(*m_held);
    return true;
}

} // namespace quillmere::engine
