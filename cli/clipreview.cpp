/*
 * Plans a job without running it and prints each folder's rows as soon as its plan arrives. The
 * planner hands over the target once and the folders one by one; each folder's totals go to its
 * own row and into the sum for the summary. RowPrinter hides the three formats behind begin(),
 * folder() and end(), to be called in that order. The exit code is settled only after the output
 * has been closed.
 */
#include "cli/clipreview.h"
#include "cli/interruptwatch.h"

#include "cli/climerge.h"
#include "common/csv.h"
#include "engine/jobplanner.h"
#include "engine/plan.h"
#include "engine/previewrows.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace quillmere::cli {

namespace {

using engine::CellForm;
using engine::PreviewColumn;

// Indexed by PreviewColumn, so the order here must follow that enum.
const QString JsonKeys[engine::PreviewColumnCount] = {
    QStringLiteral("source"),   QStringLiteral("action"),     QStringLiteral("target"),         QStringLiteral("size"),
    QStringLiteral("modified"), QStringLiteral("targetSize"), QStringLiteral("targetModified"),
};

// Writes to a stream it does not own and does not close.
class RowPrinter
{
public:
    RowPrinter(PreviewFormat format, std::FILE *out)
        : m_format(format)
        , m_out(out)
    {
    }

    void begin()
    {
        // No line break yet: the first row brings its own, so an empty array comes out as "[]".
        if (m_format == PreviewFormat::Json) {
            write("[");
            return;
        }
        QStringList captions;
        for (int column = 0; column < engine::PreviewColumnCount; ++column)
            captions << engine::previewColumnCaption(PreviewColumn(column));
        writeRecord(captions);
    }

    void folder(const engine::FolderPlan &plan, const engine::PreviewTotals &totals)
    {
        QStringList cells;
        for (int column = 0; column < engine::PreviewColumnCount; ++column)
            cells << engine::folderCell(plan, totals, PreviewColumn(column), form());
        row(QStringLiteral("folder"), plan.sourceFolder, cells);
        for (const engine::PlannedFile &file : plan.files) {
            // Files left out here get no row, but the folder's totals were computed from the whole
            // plan.
            if (!engine::isPreviewRow(file))
                continue;
            cells.clear();
            for (int column = 0; column < engine::PreviewColumnCount; ++column)
                cells << engine::fileCell(plan, file, PreviewColumn(column), form());
            row(QStringLiteral("file"), plan.sourceFolder, cells);
        }
    }

    void end(const QString &summary)
    {
        // Closes the array: two rows give "[", a line for each object with a comma between them,
        // then "]". Csv gets no summary, which would read as another record.
        if (m_format == PreviewFormat::Json)
            write(m_rows == 0 ? "]\n" : "\n]\n");
        else if (m_format == PreviewFormat::Text)
            write("\n" + summary.toUtf8() + "\n");
        std::fflush(m_out);
    }

private:
    // Json shares the csv's form because row() parses the size cells back into numbers.
    CellForm form() const { return m_format == PreviewFormat::Text ? CellForm::Display : CellForm::Export; }

    void row(const QString &kind, const QString &folder, const QStringList &cells)
    {
        if (m_format != PreviewFormat::Json) {
            writeRecord(cells);
            return;
        }
        QJsonObject object{{QStringLiteral("row"), kind}, {QStringLiteral("folder"), folder}};
        for (int column = 0; column < engine::PreviewColumnCount; ++column) {
            const QString &cell = cells[column];
            const bool size = column == int(PreviewColumn::Size) || column == int(PreviewColumn::TargetSize);
            // Tested before the size case, since toLongLong() would turn an empty cell into 0
            // instead of null.
            if (cell.isEmpty())
                object.insert(JsonKeys[column], QJsonValue::Null);
            else if (size)
                object.insert(JsonKeys[column], cell.toLongLong());
            else
                object.insert(JsonKeys[column], cell);
        }
        // The comma goes before each row but the first, because a row cannot know whether another
        // will follow.
        write((m_rows == 0 ? "\n" : ",\n") + QJsonDocument(object).toJson(QJsonDocument::Compact));
        ++m_rows;
    }

    void writeRecord(const QStringList &cells)
    {
        if (m_format == PreviewFormat::Csv)
            write(csvRecord(cells).toUtf8() + "\r\n");
        else
            write(cells.join(QLatin1Char('\t')).toUtf8() + "\n");
    }

    void write(const QByteArray &bytes) { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out); }

    PreviewFormat m_format;
    std::FILE *m_out;
    // Counts json rows only; the other formats need no separators.
    qint64 m_rows = 0;
};

} // namespace

int runPreviewCommand(const CliOptions &options, const ResolvedJob &job, std::FILE *out, Console &console,
                      const std::atomic<bool> &interrupted)
{
    RowPrinter printer(options.format, out);
    printer.begin();
    engine::TargetPlan target;
    engine::PreviewTotals totals;
    const InterruptWatch watch(interrupted);
    engine::planJob(
        job.options, job.job, watch.token(), [&](const engine::TargetPlan &planned) { target = planned; },
        [&](engine::FolderPlan &&plan) {
            // Computed once and used twice: for the folder's row and for the sum.
            const engine::PreviewTotals folderTotals = engine::totalsOf(plan);
            totals.add(folderTotals);
            printer.folder(plan, folderTotals);
        });
    const QString summary = engine::summaryText(totals, target);
    printer.end(summary);
    // Text output already ends with the summary; the other formats send it to the console to keep
    // `out` parseable.
    if (options.format != PreviewFormat::Text && !options.quiet)
        console.message(summary);
    // Comes after end(), so an interrupted json preview is still a closed array, holding the
    // folders planned so far.
    if (interrupted.load())
        return Interrupted;
    return target.errorText.isEmpty() && totals.failures == 0 ? Success : NotAllDone;
}

} // namespace quillmere::cli
