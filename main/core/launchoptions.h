#pragma once

#include <QStringList>

namespace quillmere {

enum class MergeMethod { Copy, Move };
enum class MergeType { IntoRoot, PreserveFolderStructure };
enum class ExistingFiles { CreateNumberedCopy, PreserveOriginalFile, Overwrite };

// The choices of the main window that travel to the worker as option words.
struct LaunchOptions {
    bool autoClose = false;
    MergeMethod method = MergeMethod::Copy;
    MergeType mergeType = MergeType::IntoRoot;
    ExistingFiles existingFiles = ExistingFiles::CreateNumberedCopy;
};

// The worker's command-line words, in the order the worker documents them. The existing-files
// word is given even with the preserved structure: the worker ignores it there, and the
// launch keeps the choice visible in the command line.
QStringList buildOptionWords(const LaunchOptions &options);

} // namespace quillmere
