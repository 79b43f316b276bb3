/*
 * Turns one command line into one command's run and returns its exit code. The data folder and
 * language are set up before the arguments are parsed, so a parse error can already be translated.
 * Help, version, reports and undo return straight from the switch, while merge and preview go on
 * to resolve a job first. Results are written to the environment's output stream, and error
 * messages go through a console on its error stream.
 */
#include "cli/cliapp.h"

#include "cli/clijob.h"
#include "cli/climerge.h"
#include "cli/clioptions.h"
#include "cli/clipreview.h"
#include "cli/clireports.h"
#include "cli/cliundo.h"
#include "cli/console.h"
#include "common/datafolder.h"
#include "common/identity.h"
#include "common/settingsfile.h"
#include "common/translation.h"
#include "engine/runreport.h"

#include "common/versioninfo.h"

#include <QDir>

namespace quillmere::cli {

namespace {

void print(std::FILE *stream, const QString &text)
{
    // The byte count is passed explicitly, so the text is never read as a format string and a
    // percent sign in it stays literal.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The data folder and language of the windows: the same reports, the same "LanguageFile".
QString prepareDataFolder(const QString &programFolder)
{
    const ProgramIdentity identity = identityOf(readVersionStrings(Program::Main));
    QString dataFolder = mainDataFolder(programFolder, identity.companyName, identity.productName);
    // The language setting is stored in the data folder, so that folder has to be known before the
    // language can load.
    const SettingsFile settings(dataFolder);
    loadLanguageFile(settings.readString(SettingKey::LanguageFile), programFolder);
    return dataFolder;
}

} // namespace

int runCli(const QStringList &arguments, const CliEnvironment &environment, const std::atomic<bool> &interrupted)
{
    const QString dataFolder = prepareDataFolder(environment.programFolder);
    Console console(environment.err, Console::kindOf(environment.err));
    const ParsedArguments parsed = parseArguments(arguments);
    if (!parsed.ok) {
        console.message(QStringLiteral("quillmere-cli: ") + parsed.errorText);
        console.message(translateText("Try \"quillmere-cli --help\" for more information."));
        return BadJob;
    }
    const CliOptions &options = parsed.options;
    switch (options.command) {
    case Command::Help:
        print(environment.out, helpText());
        return Success;
    case Command::Version:
        print(environment.out, QStringLiteral("quillmere-cli " QUILLMERE_PRODUCT_VERSION "\n"));
        return Success;
    case Command::Reports:
        return runReportsCommand(engine::reportsFolderOf(dataFolder), environment.out, console);
    case Command::Undo:
        // constFirst needs a non-empty list, so an undo without a source passes an empty string. A
        // relative path is taken from the caller's folder: old/run in /data becomes /data/old/run.
        return runUndoCommand(options.sources.isEmpty()
                                  ? QString()
                                  : QDir(environment.currentFolder).absoluteFilePath(options.sources.constFirst()),
                              options.dryRun ? UndoRun::DryRun : UndoRun::Execute, engine::reportsFolderOf(dataFolder),
                              environment.out, console);
    case Command::Merge:
    case Command::Preview:
        break;
    }
    const ResolvedJob job = resolveJob(options, environment.currentFolder);
    if (!job.ok) {
        console.message(QStringLiteral("quillmere-cli: ") + job.errorText);
        return BadJob;
    }
    // From here dryRun alone picks the preview or the real merge, whichever of the two commands
    // was parsed.
    if (options.dryRun)
        return runPreviewCommand(options, job, environment.out, console, interrupted);
    return runMergeCommand(options, job, engine::reportsFolderOf(dataFolder), console, interrupted);
}

} // namespace quillmere::cli
