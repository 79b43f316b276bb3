// List files, operation files, the clipboard, drops on the list, "Open Folder Location..." and
// the command line. Reading, writing and parsing are the files library's; this asks the person
// (through the Dialogs seam), shows what went wrong and keeps merge.txt in step.
#include "main/window/appform.h"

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

FileResult TAppForm::DosyaYukle(const QString &dosyaadi)
{
    return quillmere::DosyaYukle(m_folderList, dosyaadi);
}

void TAppForm::Load1Click()
{
    const QString file = m_dialogs.openFileName(this, listFileDialog());
    if (file.isEmpty())
        return;
    const FileResult loaded = DosyaYukle(file);
    if (!loaded.ok) {
        showWarning(loaded.errorText);
        return;
    }
    MergeTxtKaydet();
}

void TAppForm::SaveAs1Click()
{
    const QString file = m_dialogs.saveFileName(this, listFileDialog());
    if (file.isEmpty())
        return;
    const FileResult saved = saveListFile(file, m_folderList.entries());
    if (!saved.ok)
        showWarning(saved.errorText);
}

void TAppForm::CopyAll1Click()
{
    QGuiApplication::clipboard()->setMimeData(copyAllMimeData(m_folderList.entries()).release());
}

void TAppForm::Paste2Click()
{
    if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData())
        Paste(m_folderList, *mime);
    MergeTxtKaydet();
}

void TAppForm::Explore1Click()
{
    openFolderLocations(
        selectedCaptions(), [this](const QString &path) { m_shell.showInFileManager(path); },
        [this] { m_shell.beep(); });
}

void TAppForm::setUpFileDrop()
{
    QWidget *viewport = m_widgets.ListView1->viewport();
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
}

// The list takes a copy (or a link) of what is dragged, never a move: a file manager deletes
// the originals of a move once the drop has been accepted.
bool TAppForm::listDragOver(QDropEvent *event)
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

bool TAppForm::listDrop(QDropEvent *event)
{
    listDragOver(event);
    if (!event->isAccepted())
        return true;
    // Once the job file could not be written, the rest of the drop does not try again: one
    // warning says it, not one per dropped path.
    bool jobFileFailed = false;
    handleDrop(m_folderList, *event->mimeData(), [this, &jobFileFailed] {
        if (!jobFileFailed)
            jobFileFailed = !MergeTxtKaydet();
    });
    return true;
}

OperationJob TAppForm::currentJob() const
{
    const LaunchOptions options = launchOptions();
    OperationJob job;
    job.noWarning = m_noWarning;
    job.method = options.method;
    job.mergeType = options.mergeType;
    job.existingFiles = options.existingFiles;
    job.sources = m_folderList.entries();
    job.target = m_widgets.Edit2->text();
    return job;
}

void TAppForm::applyOperationJob(const OperationJob &job)
{
    const AppFormWidgets &w = m_widgets;
    // Checking a button runs its handler as a click would: the merge type greys or enables
    // the existing-files group.
    (job.method == MergeMethod::Move ? w.RadioButtonMove : w.RadioButtonCopy)->setChecked(true);
    (job.mergeType == MergeType::PreserveFolderStructure ? w.RadioButtonPreserve : w.RadioButtonRoot)
        ->setChecked(true);
    switch (job.existingFiles) {
    case ExistingFiles::PreserveOriginalFile:
        w.RadioButton1->setChecked(true);
        break;
    case ExistingFiles::CreateNumberedCopy:
        w.RadioButton2->setChecked(true);
        break;
    case ExistingFiles::Overwrite:
        w.RadioButton3->setChecked(true);
        break;
    }
    if (w.Edit2->text() != job.target)
        w.Edit2->setText(job.target);
    // Once an operation file asked for silence, the window stays silent.
    m_noWarning = m_noWarning || job.noWarning;
}

FileResult TAppForm::IslemDosyasiYukle(const QString &dosyaadi)
{
    const OperationFileRead read = quillmere::IslemDosyasiYukle(m_folderList, dosyaadi, currentJob());
    if (read.ok) {
        applyOperationJob(read.job);
        m_operationFileName = dosyaadi;
    }
    return {read.ok, read.errorText};
}

void TAppForm::LoadOperationFile1Click()
{
    const QString file = m_dialogs.openFileName(this, operationFileDialog());
    if (file.isEmpty())
        return;
    const FileResult loaded = IslemDosyasiYukle(file);
    if (!loaded.ok)
        showWarning(loaded.errorText);
}

void TAppForm::SaveOperationFile1Click()
{
    if (m_operationFileName.isEmpty()) {
        SaveOperationFileAs1Click();
        return;
    }
    const FileResult saved = saveOperationFile(m_operationFileName, currentJob());
    if (!saved.ok)
        showWarning(saved.errorText);
}

void TAppForm::SaveOperationFileAs1Click()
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

void TAppForm::runCommandLine(const QStringList &arguments)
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
    m_widgets.ButtonMerge->click();
}

} // namespace quillmere
