/*
 * Moves folders and whole jobs between the job model and the outside: file dialogs, clipboard,
 * drops and the command line. A list load, a paste or a drop changes the folder list first and
 * then has the job file rewritten, while loading or saving an operation file from the menu asks
 * for no such rewrite. The last operation file read or written is remembered, and the load, save
 * and command-line paths share that name. An empty name from a dialog ends a command with nothing
 * changed, and failed reads and writes of the chosen files are shown as warnings.
 */
#include "main/window/filecommands.h"

#include "main/core/filedialogfilters.h"
#include "main/files/clipboardtext.h"
#include "main/files/commandline.h"
#include "main/files/filedrop.h"
#include "main/files/folderlocation.h"
#include "main/files/listfile.h"
#include "main/files/operationfile.h"
#include "main/job/jobmodel.h"
#include "main/window/mergelauncher.h"
#include "main/window/windowservices.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

namespace quillmere {

namespace {

// The platform's own dialog title ("Open", "Save As") serves, as it does elsewhere on the desktop.
FileDialogRequest listFileDialog()
{
    return {QString(), listFileFilter(), QStringLiteral("txt"), QString(), QString()};
}

FileDialogRequest operationFileDialog()
{
    return {QString(), operationFileFilter(), QStringLiteral("tjob"), QString(), QString()};
}

} // namespace

FileCommands::FileCommands(const WindowServices &services, JobModel &job, const JobFileWriter &jobFile,
                           QAction &mergeAction, ProgramEnd &programEnd, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_job(job)
    , m_jobFile(jobFile)
    , m_mergeAction(mergeAction)
    , m_programEnd(programEnd)
{
}

void FileCommands::acceptDrops(QWidget &dropTarget)
{
    // Set before the filter goes in, because eventFilter compares against it. The QPointer turns
    // null when the widget is destroyed, and a second call would replace the target, so events of
    // the first would then pass through unhandled.
    m_dropTarget = &dropTarget;
    dropTarget.setAcceptDrops(true);
    dropTarget.installEventFilter(this);
}

void FileCommands::loadList()
{
    const WindowServices &services = m_services;
    const QString file = services.plainDialogs.openFileName(&services.window, listFileDialog());
    if (file.isEmpty())
        return;
    // A failed load returns before the write below, so the job file keeps its previous contents.
    const FileResult loaded = loadListFile(m_job.folderList(), file);
    if (!loaded) {
        services.warn(loaded.errorText());
        return;
    }
    m_jobFile.write();
}

void FileCommands::saveListAs()
{
    const WindowServices &services = m_services;
    const QString file = services.plainDialogs.saveFileName(&services.window, listFileDialog());
    if (file.isEmpty())
        return;
    const FileResult saved = saveListFile(file, m_job.folderList().entries());
    if (!saved)
        services.warn(saved.errorText());
}

void FileCommands::copyAll()
{
    // QClipboard takes ownership of the data, so the smart pointer has to release it; otherwise
    // both would delete it.
    QGuiApplication::clipboard()->setMimeData(copyAllMimeData(m_job.folderList().entries()).release());
}

void FileCommands::paste()
{
    // The clipboard may return null here; the list then stays as it is, and the job file is
    // rewritten either way.
    if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData())
        pasteEntries(m_job.folderList(), *mime);
    m_jobFile.write();
}

void FileCommands::openFolderLocations(const QStringList &folders)
{
    // The namespace is spelled out in the call because the member of the same name hides the free
    // function. The operation file calls further down need it for the same reason.
    Shell &shell = m_services.shell;
    quillmere::openFolderLocations(
        folders, [&shell](const QString &path) { shell.showInFileManager(path); }, [&shell] { shell.beep(); });
}

void FileCommands::exit()
{
    m_programEnd.end();
}

bool FileCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dropTarget) {
        switch (event->type()) {
        // The drag enter and drag move events derive from QDropEvent, so one cast serves them and
        // the drop alike.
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
    // A drag that offers only Move has neither the Copy nor the Link bit and is refused. Returning
    // true with the event ignored keeps the view's own drag handling from accepting it after all.
    if (!event->mimeData() || !acceptsDrop(*event->mimeData()) || !(possible & (Qt::CopyAction | Qt::LinkAction))) {
        event->ignore();
        return true;
    }
    // Copy wins over Link: an offer of Copy and Link gives Copy, one of Link and Move gives Link.
    // The action is set explicitly because the source's proposed action could be Move.
    event->setDropAction(possible & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    event->accept();
    return true;
}

bool FileCommands::onDrop(QDropEvent *event)
{
    // The drop is judged afresh by the same rules, which also sets its action; the accepted flag
    // carries the verdict back.
    onDragOver(event);
    if (!event->isAccepted())
        return true;
    // Once the job file could not be written, the rest of the drop does not try again: one
    // warning says it, not one per dropped path.
    bool jobFileFailed = false;
    // The callback refers to a local variable, so it must run only while handleDrop does. If it
    // runs three times and the first write fails, the second and third do nothing.
    handleDrop(m_job.folderList(), *event->mimeData(), [this, &jobFileFailed] {
        if (!jobFileFailed)
            jobFileFailed = !m_jobFile.write();
    });
    return true;
}

void FileCommands::loadOperationFile()
{
    const WindowServices &services = m_services;
    const QString file = services.plainDialogs.openFileName(&services.window, operationFileDialog());
    if (file.isEmpty())
        return;
    const FileResult read = quillmere::loadOperationFile(m_job, file);
    if (!read) {
        services.warn(read.errorText());
        return;
    }
    // Set only after a successful read, so a failed one leaves "Save" pointing at the earlier
    // file.
    m_operationFileName = file;
}

void FileCommands::saveOperationFile()
{
    if (m_operationFileName.isEmpty())
        saveOperationFileAs();
    else
        writeOperationFile(m_operationFileName);
}

void FileCommands::saveOperationFileAs()
{
    const WindowServices &services = m_services;
    const QString file = services.plainDialogs.saveFileName(&services.window, operationFileDialog());
    if (!file.isEmpty())
        writeOperationFile(file);
}

// The file becomes the one "Save Operation File..." writes to once it was written.
void FileCommands::writeOperationFile(const QString &path)
{
    const FileResult saved = quillmere::saveOperationFile(path, operationJobOf(m_job));
    if (!saved) {
        m_services.warn(saved.errorText());
        return;
    }
    m_operationFileName = path;
}

void FileCommands::runCommandLine(const QStringList &arguments)
{
    const CommandLineLoad load = loadCommandLine(arguments, m_job);
    if (load.request.isEmpty())
        return;
    // The text and the ok flag are tested separately: a load that is ok but carries a text warns
    // and still goes on.
    if (!load.errorText.isEmpty())
        m_services.warn(load.errorText);
    if (!load.ok)
        return;
    if (load.request.file.kind == CommandLinePath::Kind::OperationFile)
        m_operationFileName = load.request.file.path;
    // Folders from a file manager are a list to look at first, not a job to run.
    if (load.request.startsMerge())
        m_mergeAction.trigger();
    else
        m_jobFile.write();
}

} // namespace quillmere
