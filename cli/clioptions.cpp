/*
 * Turns the argument list into CliOptions in one pass from left to right, and builds the help
 * text. Each argument is a positional word, a flag or an option with a value; two tables of
 * lambdas write the last two kinds straight into the result. The first positional word names the
 * command and the rest become sources. The first fault ends the parse with a translated message,
 * while rules that depend on the command are checked after the loop. Whether a merge has sources
 * and a target is left to resolveJob.
 */
#include "cli/clioptions.h"

#include "common/translation.h"

#include <QStringBuilder>

#include <functional>
#include <map>

namespace quillmere::cli {

namespace {

// The highest count --threads accepts: 256 is taken, 257 is refused.
constexpr int MaxThreads = 256;

using Values = std::map<QString, QString>;

// Matches the exact lower-case word. Nothing is returned for other input, which the caller turns
// into an error instead of falling back to a default.
std::optional<ExistingFiles> existingFilesOf(const QString &word)
{
    if (word == QLatin1String("numbered"))
        return ExistingFiles::CreateNumberedCopy;
    if (word == QLatin1String("keep"))
        return ExistingFiles::PreserveOriginalFile;
    if (word == QLatin1String("overwrite"))
        return ExistingFiles::Overwrite;
    return std::nullopt;
}

std::optional<PreviewFormat> formatOf(const QString &word)
{
    if (word == QLatin1String("text"))
        return PreviewFormat::Text;
    if (word == QLatin1String("csv"))
        return PreviewFormat::Csv;
    if (word == QLatin1String("json"))
        return PreviewFormat::Json;
    return std::nullopt;
}

// There is no word for Command::Version; it is reached through --version alone.
std::optional<Command> commandOf(const QString &word)
{
    if (word == QLatin1String("merge"))
        return Command::Merge;
    if (word == QLatin1String("preview"))
        return Command::Preview;
    if (word == QLatin1String("reports"))
        return Command::Reports;
    if (word == QLatin1String("undo"))
        return Command::Undo;
    if (word == QLatin1String("help"))
        return Command::Help;
    return std::nullopt;
}

// `ok` keeps its default of false, and the options returned are the defaults, not those read so
// far.
ParsedArguments refused(const QString &text)
{
    ParsedArguments parsed;
    parsed.errorText = text;
    return parsed;
}

} // namespace

ParsedArguments parseArguments(const QStringList &arguments)
{
    ParsedArguments parsed;
    // An alias into the result: what the lambdas below store is already in `parsed` when it is
    // returned.
    CliOptions &options = parsed.options;
    // Kept apart from options.command, whose default is already Help and so cannot show whether a
    // command was given. With no arguments at all, that default stands and the parse succeeds.
    bool haveCommand = false;
    bool optionsEnded = false;
    QStringList positional;

    // Options that take a value, and what they do with it; an empty result means it was taken.
    const std::map<QString, std::function<QString(const QString &)>> valued = {
        {QStringLiteral("--target"),
         [&](const QString &v) {
             options.target = v;
             return QString();
         }},
        {QStringLiteral("--job"),
         [&](const QString &v) {
             options.jobFile = v;
             return QString();
         }},
        {QStringLiteral("--list"),
         [&](const QString &v) {
             options.listFile = v;
             return QString();
         }},
        {QStringLiteral("--report"),
         [&](const QString &v) {
             options.reportFile = v;
             return QString();
         }},
        {QStringLiteral("--existing"),
         [&](const QString &v) {
             // The message leaves here with its markers unfilled; the loop puts in the option and
             // the value. "--existing foo" ends as "Unknown value for --existing: foo".
             options.existingFiles = existingFilesOf(v);
             return options.existingFiles ? QString() : translateText("Unknown value for %1: %2");
         }},
        {QStringLiteral("--format"),
         [&](const QString &v) {
             const std::optional<PreviewFormat> format = formatOf(v);
             // The fallback only gives the field a value; an unknown word is still refused through
             // the returned message.
             options.format = format.value_or(PreviewFormat::Text);
             return format ? QString() : translateText("Unknown value for %1: %2");
         }},
        {QStringLiteral("--threads"),
         [&](const QString &v) {
             bool number = false;
             options.threads = v.toInt(&number);
             // Zero is refused although it is the field's default, so 0 in the options means that
             // --threads was not given. Text that is no number, or overflows an int, leaves
             // `number` false.
             return number && options.threads >= 1 && options.threads <= MaxThreads
                        ? QString()
                        : translateText("Unknown value for %1: %2");
         }},
    };
    // Repeated flags overwrite each other, so the last of --move and --copy wins. Either one also
    // sets the optional, which lets --copy override an operation file that says move. Both tables
    // capture locals of this call by reference and so cannot be made static.
    const std::map<QString, std::function<void()>> flags = {
        {QStringLiteral("--move"), [&] { options.method = MergeMethod::Move; }},
        {QStringLiteral("--copy"), [&] { options.method = MergeMethod::Copy; }},
        {QStringLiteral("--keep-structure"), [&] { options.mergeType = MergeType::PreserveFolderStructure; }},
        {QStringLiteral("--skip-identical"), [&] { options.skipIdentical = true; }},
        {QStringLiteral("--verify"), [&] { options.verify = true; }},
        {QStringLiteral("--quiet"), [&] { options.quiet = true; }},
        {QStringLiteral("-q"), [&] { options.quiet = true; }},
        {QStringLiteral("--dry-run"), [&] { options.dryRun = true; }},
        {QStringLiteral("-n"), [&] { options.dryRun = true; }},
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" counts as a word, and so does everything after "--": "merge -- -a --quiet"
        // gives the sources "-a" and "--quiet". The command is still the first word, even when it
        // follows "--".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            if (!haveCommand) {
                const std::optional<Command> command = commandOf(argument);
                if (!command)
                    return refused(translateText("Unknown command: %1").arg(argument));
                options.command = *command;
                haveCommand = true;
            } else {
                positional << argument;
            }
            continue;
        }
        if (argument == QLatin1String("--")) {
            // Only the first "--" gets here; a second one is a positional word.
            optionsEnded = true;
            continue;
        }
        // Returns at once, so later arguments go unchecked: "--help --bogus" shows the help, while
        // "--bogus --help" is refused at the first word.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.command = Command::Help;
            parsed.ok = true;
            return parsed;
        }
        if (argument == QLatin1String("--version")) {
            options.command = Command::Version;
            parsed.ok = true;
            return parsed;
        }
        // Splits at the first "=", so "--target=a=b" has the value "a=b". "--target=" gives an
        // empty value, which resolveJob treats like a target not given.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        // A flag written with "=" is not taken here. "--move=yes" falls through to the valued
        // options, is not found there and is refused as unknown.
        if (const auto flag = flags.find(name); flag != flags.end() && equals < 0) {
            flag->second();
            continue;
        }
        const auto option = valued.find(name);
        if (option == valued.end())
            return refused(translateText("Unknown option: %1").arg(argument));
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Steps over the value so the loop does not read it again. The next argument is taken
            // whatever it looks like: "--target --help" sets the target to "--help".
            value = arguments[++i];
        } else {
            return refused(translateText("The option %1 needs a value").arg(name));
        }
        const QString problem = option->second(value);
        // Both markers are filled in one call, so a "%1" inside the user's value is not itself
        // replaced.
        if (!problem.isEmpty())
            return refused(problem.arg(name, value));
    }

    // Checked after the loop, when all positional words are known. Reports takes none; undo takes
    // one, so its message names the second.
    if (options.command == Command::Reports && !positional.isEmpty())
        return refused(translateText("Unknown argument: %1").arg(positional.constFirst()));
    if (options.command == Command::Undo && positional.size() > 1)
        return refused(translateText("Unknown argument: %1").arg(positional.at(1)));
    // Preview sets the same flag as --dry-run, whether or not that was given as well.
    if (options.command == Command::Preview)
        options.dryRun = true;
    options.sources = positional;
    parsed.ok = true;
    return parsed;
}

QString helpText()
{
    // The return type turns the builder made by % into a QString while the temporaries it refers
    // to still exist. leftJustified() pads but does not cut: "--existing numbered|keep|overwrite"
    // is longer than 25 characters and pushes its text to the right.
    const auto line = [](const char *option, const char *text) -> QString {
        return QStringLiteral("  ") % QString::fromLatin1(option).leftJustified(25) % QLatin1Char(' ') %
               translateText(text) % QLatin1Char('\n');
    };
    // The exit codes at the end are typed by hand and must be kept in step with the ExitCode enum,
    // as must the option names with the parser's tables. The usage lines stay outside
    // translateText(), since commands and options are the same in each language.
    return QString(
        translateText("Usage:") % QLatin1Char('\n') %
        QStringLiteral("  quillmere-cli merge [OPTIONS] SOURCE... --target DIR\n"
                       "  quillmere-cli merge [OPTIONS] --job FILE.tjob\n"
                       "  quillmere-cli merge [OPTIONS] --list FILE --target DIR\n"
                       "  quillmere-cli preview [OPTIONS] [--format text|csv|json] ...\n"
                       "  quillmere-cli reports\n"
                       "  quillmere-cli undo [-n] [REPORT|JOURNAL]\n\n") %
        translateText("Merges the contents of the source folders into the target folder.") % QLatin1String("\n\n") %
        translateText("Commands:") % QLatin1Char('\n') %
        line("merge", "Merge the source folders into the target folder") %
        line("preview", "Print the plan instead of copying") % line("reports", "List the recent runs") %
        line("undo", "Take back the newest run, or the run of the report or journal given") % QLatin1Char('\n') %
        translateText("Options:") % QLatin1Char('\n') %
        line("--target DIR", "The target folder; created when missing") %
        line("--job FILE.tjob", "Run the job of an operation file") %
        line("--list FILE", "Take the source folders from a list file") %
        line("--move", "Move: each source folder goes to the trash once all its files are in the target") %
        line("--keep-structure", "Preserve folder structure") %
        line("--existing numbered|keep|overwrite", "What happens to files that already exist in the target") %
        line("--skip-identical", "Skip identical files") % line("--verify", "Verify Copied Files") %
        line("--threads N", "How many files are copied at once") %
        line("--report FILE", "Also write the run's report to this file") %
        line("-n, --dry-run", "Print the plan instead of copying") %
        line("--format text|csv|json", "How the plan is printed") % line("-q, --quiet", "Print only what went wrong") %
        line("-h, --help", "Show this help") % line("--version", "Show the version") % QLatin1Char('\n') %
        translateText("Exit codes:") % QLatin1Char('\n') % line("0", "Every file was copied or moved") %
        line("1", "A file or folder was not") % line("2", "A bad job or option; nothing was done") %
        line("130", "Interrupted; every source was kept"));
}

} // namespace quillmere::cli
