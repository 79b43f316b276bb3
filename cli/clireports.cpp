/*
 * Prints one tab-separated line for each saved report, in the order reportPaths() gives them. An
 * empty list is no error: it puts a message on the console, leaves `out` untouched and returns
 * Success too.
 */
#include "cli/clireports.h"

#include "cli/climerge.h"
#include "common/translation.h"
#include "engine/runreport.h"

#include <QStringList>

namespace quillmere::cli {

int runReportsCommand(const QString &reportsFolder, std::FILE *out, Console &console)
{
    const QStringList paths = engine::reportPaths(reportsFolder);
    if (paths.isEmpty()) {
        console.message(translateText("No reports yet in %1").arg(reportsFolder));
        return Success;
    }
    for (const QString &path : paths) {
        const engine::ReportHead head = engine::readReportHead(path);
        // The path comes last; it can be given to the undo command as its argument.
        const QStringList fields{head.started,     head.result,       head.filesCopied,
                                 head.filesFailed, head.targetFolder, path};
        const QByteArray line = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), out);
    }
    std::fflush(out);
    return Success;
}

} // namespace quillmere::cli
