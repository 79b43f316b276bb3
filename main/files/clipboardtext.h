#pragma once

#include <QStringList>

#include <memory>

class QMimeData;

namespace quillmere {

class FolderListModel;

// "Copy All": every caption followed by CR LF; an empty list gives empty text.
QString copyAllText(const QStringList &entries);

// The same text as clipboard contents (plain text only), ready for QClipboard::setMimeData.
std::unique_ptr<QMimeData> copyAllMimeData(const QStringList &entries);

// What "Paste" offers to addEntry, in order. A file list copied in the desktop's file manager
// (text/uri-list, or GNOME's copied-files format) gives the local paths of its files and
// folders; otherwise non-empty plain text gives its lines (split at CR, LF or CR LF). Nothing
// is trimmed or checked for existence.
QStringList pastedEntries(const QMimeData &mime);

// "Paste": offers pastedEntries to addEntry. Returns how many rows were added. The caller
// rewrites the job file afterwards in every case, also when nothing was added.
int pasteEntries(FolderListModel &model, const QMimeData &mime);

} // namespace quillmere
