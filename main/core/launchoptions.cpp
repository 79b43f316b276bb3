/*
 * Turns the launch choices into words for the worker's command line; closing, method and merge
 * type add a word only when they differ from their defaults.
 */
#include "main/core/launchoptions.h"

namespace quillmere {

QStringList buildOptionWords(const LaunchOptions &options)
{
    QStringList words;
    if (options.autoClose)
        words << QStringLiteral("autoclose");
    if (options.method == MergeMethod::Move)
        words << QStringLiteral("move");
    if (options.mergeType == MergeType::PreserveFolderStructure)
        words << QStringLiteral("preservefolderstructure");
    switch (options.existingFiles) {
    case ExistingFiles::PreserveOriginalFile:
        words << QStringLiteral("preserveoriginalfile");
        break;
    case ExistingFiles::CreateNumberedCopy:
        words << QStringLiteral("createnumberedcopy");
        break;
    // Overwrite adds no word, so otherwise default options give an empty list here, but
    // "createnumberedcopy" alone when nothing is changed.
    case ExistingFiles::Overwrite:
        break;
    }
    return words;
}

} // namespace quillmere
