/*
 * Assembles filter strings in the syntax of Qt's file dialogs, where ";;" separates the choices;
 * the words are looked up again on each call.
 */
#include "main/core/filedialogfilters.h"

#include "common/translation.h"

namespace quillmere {

QString fileDialogFilter(const QString &typeWord, const QString &extension, const QString &anyFileWord)
{
    // The extension comes without its dot: "txt" gives "(*.txt)".
    return typeWord + QStringLiteral(" (*.") + extension + QStringLiteral(");;") + anyFileWord + QStringLiteral(" (*)");
}

QString listFileFilter()
{
    return fileDialogFilter(translateText("Text File"), QStringLiteral("txt"), translateText("Any File"));
}

QString operationFileFilter()
{
    return fileDialogFilter(translateText("Operation File"), QStringLiteral("tjob"), translateText("Any File"));
}

} // namespace quillmere
