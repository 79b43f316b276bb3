#include "main/window/filecommands.h"

#include "main/core/filedialogfilters.h"
#include "main/files/clipboardtext.h"
#include "main/files/commandline.h"
#include "main/files/filedrop.h"
#include "main/files/folderlocation.h"
#include "main/files/listfile.h"
#include "main/folderlist/folderlistmodel.h"
#include "main/window/folderlistcommands.h"
#include "main/window/mergelauncher.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace quillmere {

namespace {

// The platform's own dialog title ("Open", "Save As") serves, as it does elsewhere on the desktop.
FileDialogRequest listFileDialog()
{
    return {QString(), listFileFilter(), QStringLiteral("txt"), QString()};
}

FileDialogRequest operationFileDialog()
{
    return {QString(), operationFileFilter(), QStringLiteral("tjob"), QString()};
}

} // namespace

FileCommands::FileCommands(const MainWindowParts &parts, const JobFileWriter &jobFile,
                           const FolderListCommands &folderList, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_jobFile(jobFile)
    , m_folderListCommands(folderList)
{
    const MainWindowWidgets &w = m_parts.widgets;
    const MainWindowMenus &m = m_parts.menus;
    // The Load and Save buttons of both sizes are the File menu's "Load..." and "Save As...".
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(w.loadButton), static_cast<QAbstractButton *>(w.smallLoadButton)})
        connect(button, &QAbstractButton::clicked, m.loadListAction, &QAction::trigger);
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(w.saveButton), static_cast<QAbstractButton *>(w.smallSaveAsButton)})
        connect(button, &QAbstractButton::clicked, m.saveListAsAction, &QAction::trigger);
    connect(m.loadListAction, &QAction::triggered, this, &FileCommands::onLoadListTriggered);
    connect(m.saveListAsAction, &QAction::triggered, this, &FileCommands::onSaveListAsTriggered);
    connect(m.loadOperationFileAction, &QAction::triggered, this, &FileCommands::onLoadOperationFileTriggered);
    connect(m.saveOperationFileAction, &QAction::triggered, this, &FileCommands::onSaveOperationFileTriggered);
    connect(m.saveOperationFileAsAction, &QAction::triggered, this, &FileCommands::onSaveOperationFileAsTriggered);
    connect(m.copyAllAction, &QAction::triggered, this, &FileCommands::onCopyAllTriggered);
    connect(m.pasteAction, &QAction::triggered, this, &FileCommands::onPasteTriggered);
    connect(m.openFolderLocationAction, &QAction::triggered, this, &FileCommands::onOpenFolderLocationTriggered);
    // Drags reach the list's viewport.
    QWidget *viewport = w.folderListView->viewport();
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
}

void FileCommands::onLoadListTriggered()
{
    const WindowServices &services = m_parts.services;
    const QString file = services.plainDialogs.openFileName(&services.window, listFileDialog());
    if (file.isEmpty())
        return;
    const FileResult loaded = loadListFile(m_parts.folderList, file);
    if (!loaded.ok) {
        services.warn(loaded.errorText);
        return;
    }
    m_jobFile.write();
}

void FileCommands::onSaveListAsTriggered()
{
    const WindowServices &services = m_parts.services;
    const QString file = services.plainDialogs.saveFileName(&services.window, listFileDialog());
    if (file.isEmpty())
        return;
    const FileResult saved = saveListFile(file, m_parts.folderList.entries());
    if (!saved.ok)
        services.warn(saved.errorText);
}

void FileCommands::onCopyAllTriggered()
{
    QGuiApplication::clipboard()->setMimeData(copyAllMimeData(m_parts.folderList.entries()).release());
}

void FileCommands::onPasteTriggered()
{
    if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData())
        pasteEntries(m_parts.folderList, *mime);
    m_jobFile.write();
}

void FileCommands::onOpenFolderLocationTriggered()
{
    Shell &shell = m_parts.services.shell;
    openFolderLocations(
        m_folderListCommands.selectedEntries(), [&shell](const QString &path) { shell.showInFileManager(path); },
        [&shell] { shell.beep(); });
}

bool FileCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts.widgets.folderListView->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return onDragOver(static_cast<QDropEvent *>(event));
        case QEvent::Drop:
            return onDrop(static_cast<QDropEvent *>(event));
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The list takes a copy (or a link) of what is dragged, never a move: a file manager deletes
// the originals of a move once the drop has been accepted.
bool FileCommands::onDragOver(QDropEvent *event)
{
    const Qt::DropActions possible = event->possibleActions();
    if (!event->mimeData() || !acceptsDrop(*event->mimeData()) || !(possible & (Qt::CopyAction | Qt::LinkAction))) {
        event->ignore();
        return true;
    }
    event->setDropAction(possible & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    event->accept();
    return true;
}

bool FileCommands::onDrop(QDropEvent *event)
{
    onDragOver(event);
    if (!event->isAccepted())
        return true;
    // Once the job file could not be written, the rest of the drop does not try again: one
    // warning says it, not one per dropped path.
    bool jobFileFailed = false;
    handleDrop(m_parts.folderList, *event->mimeData(), [this, &jobFileFailed] {
        if (!jobFileFailed)
            jobFileFailed = !m_jobFile.write();
    });
    return true;
}

OperationJob FileCommands::currentJob() const
{
    const LaunchOptions options = readLaunchOptions(m_parts.widgets, m_parts.menus);
    OperationJob job;
    job.noWarning = m_parts.state.noWarning;
    job.method = options.method;
    job.mergeType = options.mergeType;
    job.existingFiles = options.existingFiles;
    job.sources = m_parts.folderList.entries();
    job.target = m_parts.widgets.targetFolderEdit->text();
    return job;
}

void FileCommands::applyOperationJob(const OperationJob &job)
{
    const MainWindowWidgets &w = m_parts.widgets;
    // Checking a button runs its handler as a click would: the merge type greys or enables
    // the existing-files group.
    (job.method == MergeMethod::Move ? w.moveRadio : w.copyRadio)->setChecked(true);
    (job.mergeType == MergeType::PreserveFolderStructure ? w.preserveStructureRadio : w.intoRootRadio)
        ->setChecked(true);
    switch (job.existingFiles) {
    case ExistingFiles::PreserveOriginalFile:
        w.preserveOriginalRadio->setChecked(true);
        break;
    case ExistingFiles::CreateNumberedCopy:
        w.numberedCopyRadio->setChecked(true);
        break;
    case ExistingFiles::Overwrite:
        w.overwriteRadio->setChecked(true);
        break;
    }
    if (w.targetFolderEdit->text() != job.target)
        w.targetFolderEdit->setText(job.target);
    // Once an operation file asked for silence, the window stays silent.
    m_parts.state.noWarning = m_parts.state.noWarning || job.noWarning;
}

void FileCommands::onLoadOperationFileTriggered()
{
    const WindowServices &services = m_parts.services;
    const QString file = services.plainDialogs.openFileName(&services.window, operationFileDialog());
    if (file.isEmpty())
        return;
    const OperationFileRead read = loadOperationFile(m_parts.folderList, file, currentJob());
    if (!read.ok) {
        services.warn(read.errorText);
        return;
    }
    applyOperationJob(read.job);
    m_operationFileName = file;
}

void FileCommands::onSaveOperationFileTriggered()
{
    if (m_operationFileName.isEmpty())
        onSaveOperationFileAsTriggered();
    else
        saveOperationFile(m_operationFileName);
}

void FileCommands::onSaveOperationFileAsTriggered()
{
    const WindowServices &services = m_parts.services;
    const QString file = services.plainDialogs.saveFileName(&services.window, operationFileDialog());
    if (!file.isEmpty())
        saveOperationFile(file);
}

// The file becomes the one "Save Operation File..." writes to once it was written.
void FileCommands::saveOperationFile(const QString &path)
{
    const FileResult saved = quillmere::saveOperationFile(path, currentJob());
    if (!saved.ok) {
        m_parts.services.warn(saved.errorText);
        return;
    }
    m_operationFileName = path;
}

void FileCommands::runCommandLine(const QStringList &arguments)
{
    const CommandLineLoad load = loadCommandLine(arguments, m_parts.folderList, currentJob());
    if (load.request.isEmpty())
        return;
    if (!load.errorText.isEmpty())
        m_parts.services.warn(load.errorText);
    if (!load.ok)
        return;
    if (load.request.file.kind == CommandLinePath::Kind::OperationFile) {
        applyOperationJob(load.job);
        m_operationFileName = load.request.file.path;
    }
    // Folders from a file manager are a list to look at first, not a job to run.
    if (load.request.startsMerge())
        m_parts.widgets.mergeButton->click();
    else
        m_jobFile.write();
}

} // namespace quillmere
