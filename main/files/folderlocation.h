#pragma once

#include <QStringList>

#include <functional>

namespace quillmere {

// "Open Folder Location...": for each selected caption in list order, an existing folder or
// file is shown selected in the file manager (show gets its absolute path; one file manager
// window each), and a caption that names nothing that exists gives a beep instead.
// The window passes its shell's showInFileManager and beep.
void openFolderLocations(const QStringList &captions, const std::function<void(const QString &)> &show,
                         const std::function<void()> &beep);

} // namespace quillmere
