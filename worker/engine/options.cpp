/*
 * Maps command-line words onto flags that start out off; a word can only switch its flag on, so
 * order does not matter.
 */
#include "worker/engine/options.h"

namespace quillmere::worker {

MergeOptions readOptionWords(const QStringList &arguments)
{
    MergeOptions options;
    for (const QString &word : arguments) {
        // Whole words are compared, so "preserveoriginalfile" is never taken for "preserve", which
        // sets another flag.
        if (word == u"autoclose")
            options.OptAutoClose = true;
        else if (word == u"move")
            options.OptMove = true;
        else if (word == u"preserve" || word == u"preservefolderstructure")
            options.OptPreserveStructure = true;
        else if (word == u"preserveoriginalfile")
            options.OptPreserveOriginal = true;
        else if (word == u"createnumberedcopy")
            options.OptNumberedCopy = true;
    }
    return options;
}

} // namespace quillmere::worker
