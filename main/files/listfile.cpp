#include "main/files/listfile.h"

#include "main/folderlist/folderlistmodel.h"

namespace quillmere {

FileResult DosyaYukle(FolderListModel &model, const QString &dosyaadi)
{
    LinesRead read = readLinesOrError(dosyaadi);
    if (read.ok)
        model.ekleAll(read.lines);
    return {read.ok, read.errorText};
}

FileResult saveListFile(const QString &path, const QStringList &entries)
{
    return writeLinesOrError(path, entries);
}

void replaceListEntries(FolderListModel &model, const QStringList &entries)
{
    model.clear();
    model.ekleAll(entries);
}

} // namespace quillmere
