/*
 * Turns dropped files and folders into list entries and reports how each path went. acceptsDrop
 * and handleDrop both rely on localPathsOf, so they agree on what a drop holds.
 */
#include "main/files/filedrop.h"

#include "main/files/listfile.h"
#include "main/files/localurls.h"
#include "main/folderlist/folderlistmodel.h"

#include <QFileInfo>

namespace quillmere {

bool acceptsDrop(const QMimeData &mime)
{
    return !localPathsOf(mime).isEmpty();
}

QList<DroppedPath> handleDrop(FolderListModel &model, const QMimeData &mime,
                              const std::function<void()> &rewriteJobFile)
{
    QList<DroppedPath> handled;
    const QStringList paths = localPathsOf(mime);
    for (const QString &path : paths) {
        DroppedPath step;
        step.path = path;
        if (QFileInfo(path).isDir()) {
            model.addEntry(path);
            step.kind = DroppedPath::Kind::Folder;
        } else {
            // The entries read are added to those already in the list.
            const FileResult loaded = loadListFile(model, path);
            step.kind = loaded ? DroppedPath::Kind::ListFile : DroppedPath::Kind::Failed;
            step.errorText = loaded.errorText();
        }
        // Runs after the model has changed, so the callback sees the new entries; a folder counts
        // as handled even if addEntry added no row. The callback may be empty.
        if (step.kind != DroppedPath::Kind::Failed && rewriteJobFile)
            rewriteJobFile();
        handled.append(step);
    }
    return handled;
}

} // namespace quillmere
