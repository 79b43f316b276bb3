#pragma once

#include <QString>

#include <functional>

namespace quillmere::platform {

// Asks the desktop's file manager to open the folder that holds path with the item selected
// (org.freedesktop.FileManager1.ShowItems over the session bus). The path travels as a file
// address in a D-Bus argument, never through a shell. When no file manager answers (no
// session bus, no such service, an error or no reply in time), the parent folder is opened
// through QDesktopServices instead. Returns at once; done, when given, is told later whether
// the file manager took the request.
void showItemInFileManager(const QString &path, const std::function<void(bool shownByFileManager)> &done = {});

} // namespace quillmere::platform
