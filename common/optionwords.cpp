/*
 * Carries the launch choices across a command line. One side turns LaunchOptions into words, the
 * other turns words into MergeOptions flags, and both look spellings up in the same table.
 * Defaults such as copying and merging into the root have no word, so the reader sees them only as
 * flags left off.
 */
#include "common/optionwords.h"

#include <array>

namespace quillmere {

namespace {

// An option may have several rows; lookup by option depends on their order, lookup by text does
// not.
struct OptionWordSpelling {
    OptionWord word;
    const char *text;
};

// The first spelling of each option is the one written; later ones are only read.
constexpr std::array<OptionWordSpelling, 9> Spellings{{
    {OptionWord::AutoClose, "autoclose"},
    {OptionWord::Move, "move"},
    {OptionWord::PreserveFolderStructure, "preservefolderstructure"},
    {OptionWord::PreserveFolderStructure, "preserve"},
    {OptionWord::PreserveOriginalFile, "preserveoriginalfile"},
    {OptionWord::CreateNumberedCopy, "createnumberedcopy"},
    {OptionWord::SkipIdentical, "skipidentical"},
    {OptionWord::Verify, "verify"},
    {OptionWord::KeepReplacedFiles, "keepreplaced"},
}};

// Overwrite has no word: the reader recognizes it by preserveOriginal and numberedCopy both being
// off.
std::optional<OptionWord> existingFilesWord(ExistingFiles existingFiles)
{
    switch (existingFiles) {
    case ExistingFiles::PreserveOriginalFile:
        return OptionWord::PreserveOriginalFile;
    case ExistingFiles::CreateNumberedCopy:
        return OptionWord::CreateNumberedCopy;
    case ExistingFiles::Overwrite:
        break;
    }
    return std::nullopt;
}

// Flags are only ever switched on, so word order does not matter. Contradictory words are not
// resolved here: "preserveoriginalfile" with "createnumberedcopy" leaves both flags set.
void setFlag(MergeOptions &options, OptionWord word)
{
    switch (word) {
    case OptionWord::AutoClose:
        options.autoClose = true;
        break;
    case OptionWord::Move:
        options.move = true;
        break;
    case OptionWord::PreserveFolderStructure:
        options.preserveStructure = true;
        break;
    case OptionWord::PreserveOriginalFile:
        options.preserveOriginal = true;
        break;
    case OptionWord::CreateNumberedCopy:
        options.numberedCopy = true;
        break;
    case OptionWord::SkipIdentical:
        options.skipIdentical = true;
        break;
    case OptionWord::Verify:
        options.verify = true;
        break;
    case OptionWord::KeepReplacedFiles:
        options.keepReplaced = true;
        break;
    }
}

} // namespace

QString optionWordText(OptionWord word)
{
    // Stops at the first row for the option, so PreserveFolderStructure gives
    // "preservefolderstructure" and not "preserve". An option without a row would give an empty
    // string.
    for (const OptionWordSpelling &spelling : Spellings) {
        if (spelling.word == word)
            return QString::fromLatin1(spelling.text);
    }
    return {};
}

std::optional<OptionWord> parseOptionWord(const QString &text)
{
    for (const OptionWordSpelling &spelling : Spellings) {
        if (text == QLatin1String(spelling.text))
            return spelling.word;
    }
    return std::nullopt;
}

// Default options produce the single word "createnumberedcopy"; choosing Move puts "move" in front
// of it.
QStringList buildOptionWords(const LaunchOptions &options)
{
    QStringList words;
    if (options.autoClose)
        words << optionWordText(OptionWord::AutoClose);
    if (options.method == MergeMethod::Move)
        words << optionWordText(OptionWord::Move);
    if (options.mergeType == MergeType::PreserveFolderStructure)
        words << optionWordText(OptionWord::PreserveFolderStructure);
    if (const std::optional<OptionWord> word = existingFilesWord(options.existingFiles))
        words << optionWordText(*word);
    if (options.skipIdentical)
        words << optionWordText(OptionWord::SkipIdentical);
    if (options.verify)
        words << optionWordText(OptionWord::Verify);
    if (options.keepReplacedFiles)
        words << optionWordText(OptionWord::KeepReplacedFiles);
    return words;
}

MergeOptions readOptionWords(const QStringList &arguments)
{
    MergeOptions options;
    for (const QString &argument : arguments) {
        // For "move", "preserve", "x" this sets move and preserveStructure and passes over "x".
        if (const std::optional<OptionWord> word = parseOptionWord(argument))
            setFlag(options, *word);
    }
    return options;
}

} // namespace quillmere
