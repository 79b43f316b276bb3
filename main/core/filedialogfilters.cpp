#include "main/core/filedialogfilters.h"

#include "common/translation.h"

namespace quillmere {

QString fileDialogFilter(const QString &typeWord, const QString &extension, const QString &anyFileWord)
{
    return typeWord + QStringLiteral(" (*.") + extension + QStringLiteral(");;") + anyFileWord + QStringLiteral(" (*)");
}

QString listFileFilter()
{
    return fileDialogFilter(TranslateText("Text File"), QStringLiteral("txt"), TranslateText("Any File"));
}

QString operationFileFilter()
{
    return fileDialogFilter(TranslateText("Operation File"), QStringLiteral("tjob"), TranslateText("Any File"));
}

} // namespace quillmere
