#pragma once

#include "main/window/mainwindow.h"

namespace quillmere {

// Plugs into the context what the window takes from the folder-list, recognition and files
// libraries: the two path recognitions of the job file, the environment-variable submenu
// (built once at start; the recognition uses the same variables) and the command line, read
// from the running program's arguments.
MainWindowContext withFolderListFeatures(MainWindowContext context);

// Adds the update check: a second after start it asks the maker's update endpoint in the
// background and frees the "Update Notifications" item when it has ended. Only the program
// itself asks for it, so tests of the window never reach the network.
MainWindowContext withUpdateCheck(MainWindowContext context);

} // namespace quillmere
