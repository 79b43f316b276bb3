#pragma once

#include "main/window/mainwindowmenus.h"
#include "main/window/mainwindowwidgets.h"
#include "main/window/windowservices.h"

namespace quillmere {

class FolderListModel;

// What the command classes of the main window share: the services, the controls and menus,
// the folder list and what the commands remember.
struct MainWindowParts {
    const WindowServices &services;
    const MainWindowWidgets &widgets;
    const MainWindowMenus &menus;
    FolderListModel &folderList;
    WindowState &state;
};

} // namespace quillmere
