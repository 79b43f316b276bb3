/*
 * Connects list files with the folder list: loadListFile adds to the entries present, while
 * replaceListEntries empties the list first.
 */
#include "main/files/listfile.h"

#include "main/folderlist/folderlistmodel.h"

namespace quillmere {

FileResult loadListFile(FolderListModel &model, const QString &path)
{
    const LinesRead read = readLinesOrError(path);
    // Leaving before the model is touched keeps the list as it was.
    if (!read)
        return read.failure();
    model.addEntries(read.value());
    return {};
}

FileResult saveListFile(const QString &path, const QStringList &entries)
{
    return writeLinesOrError(path, entries);
}

void replaceListEntries(FolderListModel &model, const QStringList &entries)
{
    model.clear();
    model.addEntries(entries);
}

} // namespace quillmere
