#pragma once

#include "main/files/fileresult.h"

#include <QString>
#include <QStringList>

namespace quillmere {

class FolderListModel;

// A list file holds one folder-list entry a line, in list order, and nothing else.

// Reads the list file and offers every line, as it stands, to addEntry: blanks are kept and an
// empty line is an empty entry. Appends to the list; the list is untouched when the file
// cannot be read. The job file is the caller's to rewrite.
FileResult loadListFile(FolderListModel &model, const QString &path);

// Writes the entries as a list file. An empty list gives a file that holds only the
// byte-order mark. A failed write leaves any earlier file of that name as it was.
FileResult saveListFile(const QString &path, const QStringList &entries);

// Empties the list and fills it with the entries through addEntry (operation files and the
// command line start from an empty list).
void replaceListEntries(FolderListModel &model, const QStringList &entries);

} // namespace quillmere
