#pragma once

#include "main/window/mainwindow.h"

namespace quillmere {

// Plugs into the context what the window takes from the folder-list, recognition and files
// libraries: the two path recognitions of the job file, the environment-variable submenu
// (built once at start; the recognition uses the same variables) and the command line, read
// from the running program's arguments.
MainWindowContext withFolderListFeatures(MainWindowContext context);

} // namespace quillmere
