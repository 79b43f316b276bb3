/*
 * Recognizes a lone help or version argument and builds the text that answers it. A version
 * request is answered from compiled-in strings; a help request first loads the program's language,
 * which means finding its data folder and reading its settings. The two programs differ in name,
 * data folder lookup and usage text.
 */
#include "common/helprequest.h"

#include "common/datafolder.h"
#include "common/settingsfile.h"
#include "common/translation.h"

#include "common/versioninfo.h"

#include <QStringBuilder>

namespace quillmere {

namespace {

// Finding the data folder may create the per-user one, so even a help request can leave a new
// folder behind. The application object must exist by now, since the program folder is asked of
// it.
void loadProgramLanguage(Program program)
{
    const ProgramIdentity identity = identityOf(readVersionStrings(program));
    const QString folder = programFolder();
    const QString dataFolder = program == Program::Main
                                   ? mainDataFolder(folder, identity.companyName, identity.productName)
                                   : workerDataFolder(folder, identity.companyName, identity.productName);
    loadLanguageFile(SettingsFile(dataFolder).readString(SettingKey::LanguageFile), folder);
}

} // namespace

HelpRequest helpRequestOf(const QStringList &arguments)
{
    // With a second argument nothing is recognized: "--help" next to a folder is passed on like
    // other arguments.
    if (arguments.size() != 1)
        return HelpRequest::None;
    const QString &argument = arguments.constFirst();
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
        return HelpRequest::Help;
    if (argument == QLatin1String("--version"))
        return HelpRequest::Version;
    return HelpRequest::None;
}

QString helpRequestText(HelpRequest request, Program program)
{
    const QString name = program == Program::Main ? QStringLiteral("quillmere") : QStringLiteral("merge");
    // Answered before the language is loaded, so it reads no settings and stays the same in every
    // language.
    if (request == HelpRequest::Version)
        return name % QStringLiteral(" " QUILLMERE_PRODUCT_VERSION "\n");
    if (request == HelpRequest::None)
        return QString();
    // Must come before the first translateText below, or the usage would not appear in the chosen
    // language.
    loadProgramLanguage(program);
    if (program == Program::Worker)
        return translateText("Usage:") %
               QStringLiteral("\n  merge [autoclose] [move] [preservefolderstructure] [preserveoriginalfile] "
                              "[createnumberedcopy]\n\n") %
               translateText("Runs the job the main window handed over, in a window of its own.") % QLatin1Char('\n');
    return translateText("Usage:") % QStringLiteral("\n  quillmere [FILE.tjob | LIST FILE | FOLDER...]\n\n") %
           translateText("Puts a merge job together in a window.") % QLatin1Char('\n') %
           translateText("An operation file (.tjob) or a list file given alone is loaded and merged at once; "
                         "folders are added to the list.") %
           QLatin1Char('\n') % translateText("For merges without a window: quillmere-cli --help") % QLatin1Char('\n');
}

} // namespace quillmere
