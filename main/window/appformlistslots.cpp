// Where the folder list's buttons and menu items meet the window. The list operations
// (pickers, scans, removal, drop-downs), list files, clipboard, operation files and the
// Help windows are features of their own: each fills its handlers below when it is added.
// Until then the items are present and do nothing.
#include "main/window/appform.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace quillmere {

void TAppForm::connectListSlots()
{
    const AppFormWidgets &w = m_widgets;
    const AppFormMenus &m = m_menus;
    connect(w.Button21, &QPushButton::clicked, this, &TAppForm::Button21Click);
    connect(w.Button22, &QPushButton::clicked, this, &TAppForm::Button22Click);
    connect(w.Button23, &QPushButton::clicked, this, &TAppForm::Button23Click);
    connect(w.Button24, &QPushButton::clicked, this, &TAppForm::Button24Click);
    connect(w.Button25, &QToolButton::clicked, this, &TAppForm::Button25Click);
    connect(w.Button26, &QToolButton::clicked, this, &TAppForm::Button26Click);
    connect(w.ButtonRemoveAll2, &QToolButton::clicked, this, &TAppForm::ButtonRemoveAll2Click);
    connect(w.Button27, &QToolButton::clicked, this, &TAppForm::Button27Click);
    connect(w.Button28, &QToolButton::clicked, this, &TAppForm::Button28Click);
    connect(m.AddFolders2, &QAction::triggered, this, &TAppForm::AddFolders2Click);
    connect(m.AddSubfolders2, &QAction::triggered, this, &TAppForm::AddSubfolders2Click);
    connect(m.AddRecursiveSubfolders2, &QAction::triggered, this, &TAppForm::AddRecursiveSubfolders2Click);
    connect(m.RemoveS2, &QAction::triggered, this, &TAppForm::RemoveS2Click);
    connect(m.RemoveA2, &QAction::triggered, this, &TAppForm::RemoveA2Click);
    connect(m.DeleteSelected2, &QAction::triggered, this, &TAppForm::DeleteSelected2Click);
    connect(m.RemoveAll2, &QAction::triggered, this, &TAppForm::RemoveAll2Click);
    connect(m.Clear1, &QAction::triggered, this, &TAppForm::Clear1Click);
    connect(m.Load1, &QAction::triggered, this, &TAppForm::Load1Click);
    connect(m.SaveAs1, &QAction::triggered, this, &TAppForm::SaveAs1Click);
    connect(m.LoadOperationFile1, &QAction::triggered, this, &TAppForm::LoadOperationFile1Click);
    connect(m.SaveOperationFile1, &QAction::triggered, this, &TAppForm::SaveOperationFile1Click);
    connect(m.SaveOperationFileAs1, &QAction::triggered, this, &TAppForm::SaveOperationFileAs1Click);
    connect(m.CopyAll1, &QAction::triggered, this, &TAppForm::CopyAll1Click);
    connect(m.Paste2, &QAction::triggered, this, &TAppForm::Paste2Click);
    connect(m.Explore1, &QAction::triggered, this, &TAppForm::Explore1Click);
    connect(m.Language1, &QAction::triggered, this, &TAppForm::Language1Click);
    connect(m.SendFeedback1, &QAction::triggered, this, &TAppForm::SendFeedback1Click);
    connect(m.About1, &QAction::triggered, this, &TAppForm::About1Click);
    connect(m.UpdateNotifications1, &QAction::triggered, this, &TAppForm::UpdateNotifications1Click);
}

// The Load and Save buttons of both sizes are the File menu's "Load..." and "Save As...".
void TAppForm::Button23Click()
{
    Load1Click();
}

void TAppForm::Button24Click()
{
    SaveAs1Click();
}

void TAppForm::Button27Click()
{
    Load1Click();
}

void TAppForm::Button28Click()
{
    SaveAs1Click();
}

// Folder list: the Add and Remove drop-downs, the pickers and scans, removal.
void TAppForm::Button21Click() {}
void TAppForm::Button22Click() {}
void TAppForm::Button25Click() {}
void TAppForm::Button26Click() {}
void TAppForm::ButtonRemoveAll2Click() {}
void TAppForm::AddFolders2Click() {}
void TAppForm::AddSubfolders2Click() {}
void TAppForm::AddRecursiveSubfolders2Click() {}
void TAppForm::RemoveS2Click() {}
void TAppForm::RemoveA2Click() {}
void TAppForm::DeleteSelected2Click() {}
void TAppForm::RemoveAll2Click() {}
void TAppForm::Clear1Click() {}

// List files, clipboard and the file manager.
void TAppForm::Load1Click() {}
void TAppForm::SaveAs1Click() {}
void TAppForm::CopyAll1Click() {}
void TAppForm::Paste2Click() {}
void TAppForm::Explore1Click() {}

// Operation files.
void TAppForm::LoadOperationFile1Click() {}
void TAppForm::SaveOperationFile1Click() {}
void TAppForm::SaveOperationFileAs1Click() {}

// Help windows: language chooser, feedback, about, update notifications.
void TAppForm::Language1Click() {}
void TAppForm::SendFeedback1Click() {}
void TAppForm::About1Click() {}
void TAppForm::UpdateNotifications1Click() {}

} // namespace quillmere
