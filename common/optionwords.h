#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The worker's command-line option words: the main program produces them from its choices, the
// worker reads them into its flags, both through one table.
namespace quillmere {

enum class OptionWord {
    AutoClose,
    Move,
    PreserveFolderStructure,
    PreserveOriginalFile,
    CreateNumberedCopy,
    SkipIdentical,
    Verify,
    KeepReplacedFiles,
};

// The word the main program writes for an option.
QString optionWordText(OptionWord word);

// The option a command-line word stands for. Words are compared exactly, case included;
// "preserve" is read as "preservefolderstructure".
std::optional<OptionWord> parseOptionWord(const QString &text);

enum class MergeMethod { Copy, Move };
enum class MergeType { IntoRoot, PreserveFolderStructure };
enum class ExistingFiles { CreateNumberedCopy, PreserveOriginalFile, Overwrite };

// The choices of the main window that travel to the worker as option words.
struct LaunchOptions {
    bool autoClose = false;
    MergeMethod method = MergeMethod::Copy;
    MergeType mergeType = MergeType::IntoRoot;
    ExistingFiles existingFiles = ExistingFiles::CreateNumberedCopy;
    bool skipIdentical = false; // a clash with a file of the same contents copies nothing
    bool verify = false;        // every copy is read back and compared before it gets its name
    // A file an overwrite replaces goes to the trash (the Settings menu's item, on by default).
    bool keepReplacedFiles = false;
};

// The worker's command-line words, in the order the worker documents them. The existing-files
// word is given even with the preserved structure: the worker ignores it there, and the
// launch keeps the choice visible in the command line. "skipidentical" and "verify" come last
// and only when chosen: an older worker skips words it does not know and runs the job as before.
QStringList buildOptionWords(const LaunchOptions &options);

// The worker's flags, all off unless their word is on the command line.
struct MergeOptions {
    bool autoClose = false;
    bool move = false;
    bool preserveStructure = false;
    bool preserveOriginal = false;
    bool numberedCopy = false;
    bool skipIdentical = false;
    bool verify = false;
    bool keepReplaced = false; // an overwritten file goes to the trash, so an undo can bring it back
};

// arguments: the command line without the program name. Other arguments are ignored and a
// repeated word changes nothing.
MergeOptions readOptionWords(const QStringList &arguments);

} // namespace quillmere
