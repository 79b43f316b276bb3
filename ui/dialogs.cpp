/*
 * Builds the modal dialogs from request structs and turns what the person did back into plain
 * values: a button, a path or a list of paths. The message box and the file and folder dialogs
 * live on the stack of the call that shows them, so the answer is read before they go and nothing
 * is kept between calls. Opening and saving share their preparation and the reading of the result;
 * they differ in mode and in how the default suffix follows the chosen type.
 */
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

namespace quillmere {

// Blocks in a nested event loop, so timers and queued calls still run meanwhile. The dialog stays
// the caller's, which can read its widgets afterwards.
int Dialogs::runModal(QDialog &dialog)
{
    return dialog.exec();
}

namespace {

QMessageBox::StandardButton standardButton(DialogButton button)
{
    switch (button) {
    case DialogButton::OK:
        return QMessageBox::Ok;
    case DialogButton::Yes:
        return QMessageBox::Yes;
    case DialogButton::No:
        return QMessageBox::No;
    case DialogButton::None:
        break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon messageIcon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

void prepareFileDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    dialog.setWindowTitle(request.title);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // An empty folder or name is not passed on, which leaves the dialog's own choice. The folder
    // goes first because a bare file name is taken as lying in the dialog's current folder.
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    dialog.setSizeGripEnabled(true);
}

// The first suffix a name filter offers: "html" of "HTML File (*.html *.htm)"; empty for "(*)".
QString suffixOfFilter(const QString &filter)
{
    // In "HTML File (*.html *.htm)" the text after the first "*." is "html *.htm)", and its part
    // before the space is "html". "(*.txt)" has no space, so there the closing bracket has to be
    // removed.
    const qsizetype star = filter.indexOf(QLatin1String("*."));
    return star < 0 ? QString() : filter.mid(star + 2).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(')'));
}

QString chosenFile(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The platform's folder dialog picks one folder; several need Qt's own dialog, whose
// list views are switched to extended selection.
void allowSeveralFolders(QFileDialog &dialog)
{
    // Set before the search below, which can only find list views that are child widgets of a
    // dialog Qt draws itself.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    for (auto *view : dialog.findChildren<QListView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto *view : dialog.findChildren<QTreeView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

DialogButton pressedButton(QMessageBox &box, QAbstractButton *clicked, const QList<DialogButton> &buttons)
{
    for (DialogButton button : buttons) {
        if (box.button(standardButton(button)) == clicked)
            return button;
    }
    return DialogButton::None;
}

} // namespace

DialogButton QtDialogs::showMessage(QWidget *parent, const MessageRequest &request)
{
    QMessageBox box(parent);
    box.setIcon(messageIcon(request.kind));
    box.setWindowTitle(request.title);
    box.setText(request.message);
    // Left to guess the format, Qt could show a message with tag-like text as markup.
    box.setTextFormat(Qt::PlainText);
    // Captions may be fewer than buttons; a button without one keeps Qt's own text.
    for (qsizetype i = 0; i < request.buttons.size(); ++i) {
        QPushButton *button = box.addButton(standardButton(request.buttons[i]));
        if (i < request.captions.size())
            button->setText(request.captions[i]);
    }
    box.exec();
    // The button is found by pointer, so its caption does not matter. Esc on a Yes/No box comes
    // back as No, because Qt takes a single No button as the escape button.
    return pressedButton(box, box.clickedButton(), request.buttons);
}

QStringList QtDialogs::pickFolders(QWidget *parent, const FolderPickRequest &request)
{
    QFileDialog dialog(parent, request.title, request.startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (request.multiple)
        allowSeveralFolders(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtDialogs::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent);
    prepareFileDialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

QString QtDialogs::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent);
    prepareFileDialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Runs once for the filter the dialog starts with and again whenever another is chosen. With
    // "HTML File (*.html *.htm)" a typed "page" becomes "page.html"; "Any File (*)" has no suffix
    // and brings back the request's default.
    const auto followType = [&dialog, &request](const QString &filter) {
        const QString suffix = suffixOfFilter(filter);
        dialog.setDefaultSuffix(suffix.isEmpty() ? request.defaultSuffix : suffix);
    };
    followType(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    return chosenFile(dialog);
}

} // namespace quillmere
