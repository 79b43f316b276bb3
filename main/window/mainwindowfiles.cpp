// List files, operation files, the clipboard, drops on the list, "Open Folder Location..." and
// the command line. Reading, writing and parsing are the files library's; this asks the person
// (through the Dialogs seam), shows what went wrong and keeps merge.txt in step.
#include "main/window/mainwindow.h"

#include "common/translation.h"
#include "main/core/filedialogfilters.h"
#include "main/files/clipboardtext.h"
#include "main/files/commandline.h"
#include "main/files/filedrop.h"
#include "main/files/folderlocation.h"
#include "main/files/listfile.h"
#include "main/shell/desktopshell.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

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

FileResult MainWindow::loadListFile(const QString &path)
{
    return quillmere::loadListFile(m_folderList, path);
}

void MainWindow::onLoadListTriggered()
{
    const QString file = m_dialogs.openFileName(this, listFileDialog());
    if (file.isEmpty())
        return;
    const FileResult loaded = loadListFile(file);
    if (!loaded.ok) {
        showWarning(loaded.errorText);
        return;
    }
    writeJobFile();
}

void MainWindow::onSaveListAsTriggered()
{
    const QString file = m_dialogs.saveFileName(this, listFileDialog());
    if (file.isEmpty())
        return;
    const FileResult saved = saveListFile(file, m_folderList.entries());
    if (!saved.ok)
        showWarning(saved.errorText);
}

void MainWindow::onCopyAllTriggered()
{
    QGuiApplication::clipboard()->setMimeData(copyAllMimeData(m_folderList.entries()).release());
}

void MainWindow::onPasteTriggered()
{
    if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData())
        pasteEntries(m_folderList, *mime);
    writeJobFile();
}

void MainWindow::onOpenFolderLocationTriggered()
{
    openFolderLocations(
        selectedCaptions(), [this](const QString &path) { m_shell.showInFileManager(path); },
        [this] { m_shell.beep(); });
}

void MainWindow::setUpFileDrop()
{
    QWidget *viewport = m_widgets.folderListView->viewport();
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
}

// The list takes a copy (or a link) of what is dragged, never a move: a file manager deletes
// the originals of a move once the drop has been accepted.
bool MainWindow::listDragOver(QDropEvent *event)
{
    const Qt::DropActions possible = event->possibleActions();
    if (!event->mimeData() || !acceptsDrop(*event->mimeData()) ||
        !(possible & (Qt::CopyAction | Qt::LinkAction))) {
        event->ignore();
        return true;
    }
    event->setDropAction(possible & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    event->accept();
    return true;
}

bool MainWindow::listDrop(QDropEvent *event)
{
    listDragOver(event);
    if (!event->isAccepted())
        return true;
    // Once the job file could not be written, the rest of the drop does not try again: one
    // warning says it, not one per dropped path.
    bool jobFileFailed = false;
    handleDrop(m_folderList, *event->mimeData(), [this, &jobFileFailed] {
        if (!jobFileFailed)
            jobFileFailed = !writeJobFile();
    });
    return true;
}

OperationJob MainWindow::currentJob() const
{
    const LaunchOptions options = launchOptions();
    OperationJob job;
    job.noWarning = m_noWarning;
    job.method = options.method;
    job.mergeType = options.mergeType;
    job.existingFiles = options.existingFiles;
    job.sources = m_folderList.entries();
    job.target = m_widgets.targetFolderEdit->text();
    return job;
}

void MainWindow::applyOperationJob(const OperationJob &job)
{
    const MainWindowWidgets &w = m_widgets;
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
    m_noWarning = m_noWarning || job.noWarning;
}

FileResult MainWindow::loadOperationFile(const QString &path)
{
    const OperationFileRead read = quillmere::loadOperationFile(m_folderList, path, currentJob());
    if (read.ok) {
        applyOperationJob(read.job);
        m_operationFileName = path;
    }
    return {read.ok, read.errorText};
}

void MainWindow::onLoadOperationFileTriggered()
{
    const QString file = m_dialogs.openFileName(this, operationFileDialog());
    if (file.isEmpty())
        return;
    const FileResult loaded = loadOperationFile(file);
    if (!loaded.ok)
        showWarning(loaded.errorText);
}

void MainWindow::onSaveOperationFileTriggered()
{
    if (m_operationFileName.isEmpty()) {
        onSaveOperationFileAsTriggered();
        return;
    }
    const FileResult saved = saveOperationFile(m_operationFileName, currentJob());
    if (!saved.ok)
        showWarning(saved.errorText);
}

void MainWindow::onSaveOperationFileAsTriggered()
{
    const QString file = m_dialogs.saveFileName(this, operationFileDialog());
    if (file.isEmpty())
        return;
    const FileResult saved = saveOperationFile(file, currentJob());
    if (!saved.ok) {
        showWarning(saved.errorText);
        return;
    }
    m_operationFileName = file;
}

void MainWindow::runCommandLine(const QStringList &arguments)
{
    const CommandLineLoad load = loadCommandLine(arguments, m_folderList, currentJob());
    if (load.request.kind == CommandLinePath::Kind::None)
        return;
    if (!load.ok) {
        showWarning(load.errorText);
        return;
    }
    if (load.request.kind == CommandLinePath::Kind::OperationFile) {
        applyOperationJob(load.job);
        m_operationFileName = load.request.path;
    }
    m_widgets.mergeButton->click();
}

} // namespace quillmere
