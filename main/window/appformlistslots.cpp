// Where the folder list's buttons, menu items, keys and drops meet the window. What they do
// lies in appformfolderlist.cpp (adding and removing rows) and appformfiles.cpp (list files,
// operation files, clipboard, drops); the Help windows are features of their own and fill
// their handlers below when they are added.
#include "main/window/appform.h"

#include "main/about/aboutwindow.h"
#include "main/language/languagechooser.h"
#include "main/online/feedbackwindow.h"
#include "main/online/updatenotifier.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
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
    setUpFolderList();
    setUpFileDrop();
}

// The list's keys reach the view itself; drags reach its viewport.
bool TAppForm::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *list = m_widgets.ListView1;
    if (list && watched == list && event->type() == QEvent::KeyPress)
        return ListView1KeyDown(static_cast<QKeyEvent *>(event));
    if (list && watched == list->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return listDragOver(static_cast<QDropEvent *>(event));
        case QEvent::Drop:
            return listDrop(static_cast<QDropEvent *>(event));
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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

// Help windows: language chooser, feedback, about, update notifications.
void TAppForm::Language1Click()
{
    StayOnTopSuspension suspension(*this);
    LanguageChooser chooser(runningLanguageContext(DataFolder(), programFolder()), settings(), dialogs(), shell(),
                            this);
    // The restart ends the program as Exit does: open workers are left running.
    connect(&chooser, &LanguageChooser::endingApplication, this, [this] { m_ending = true; });
    chooser.exec();
}

void TAppForm::SendFeedback1Click()
{
    StayOnTopSuspension suspension(*this);
    FeedbackWindow window(identity(), dialogs(), shell(), this);
    window.exec();
}

void TAppForm::About1Click()
{
    StayOnTopSuspension suspended(*this);
    AboutWindow about({identity(), programFolder(), windowIcon()}, dialogs(), shell(), this);
    about.exec();
}

// The item's check mark has already flipped; the new state counts from the next run on.
void TAppForm::UpdateNotifications1Click()
{
    storeUpdateNotifications(menus().UpdateNotifications1->isChecked());
}

} // namespace quillmere
