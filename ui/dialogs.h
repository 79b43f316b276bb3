#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace quillmere {

enum class MessageKind { Warning, Confirmation, Information, Error };
enum class DialogButton { None, OK, Yes, No };

struct MessageRequest {
    QString message;
    MessageKind kind = MessageKind::Warning;
    QList<DialogButton> buttons; // in the standard order: Yes before No, OK alone
    QString title;
    QStringList captions; // the n-th caption goes to the n-th button
};

struct FolderPickRequest {
    QString title;
    QString acceptLabel;
    QString startFolder;
    bool multiple = false;
};

struct FileDialogRequest {
    QString title;
    QString filter; // Qt form: "Text File (*.txt);;Any File (*)"
    // Without the dot; added to a name typed without one. In the save dialog, a chosen type with
    // a suffix of its own ("*.html") gives its suffix instead.
    QString defaultSuffix;
    QString startFolder;
    QString fileName; // the save dialog's suggested name, in startFolder; empty: none
};

// Everything the windows ask of a person: message boxes, folder pickers, file dialogs.
// Windows call this instead of the widgets directly, so tests answer in place of a person.
class Dialogs
{
public:
    Dialogs() = default;
    virtual ~Dialogs() = default;
    Q_DISABLE_COPY_MOVE(Dialogs)

    // Shows the message modally; the pressed button, or None when the dialog was dismissed.
    virtual DialogButton showMessage(QWidget *parent, const MessageRequest &request) = 0;
    // The chosen folders (one unless multiple), empty when cancelled.
    virtual QStringList pickFolders(QWidget *parent, const FolderPickRequest &request) = 0;
    // The chosen file, empty when cancelled. The save dialog asks before replacing a file.
    virtual QString openFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual QString saveFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    // Runs a window of the program's own (About, language chooser, ...) modally; its result.
    // The default simply runs it; wrappers add what must happen around every modal window.
    virtual int runModal(QDialog &dialog);
};

// The real dialogs: QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs
{
public:
    QtDialogs() = default;
    Q_DISABLE_COPY_MOVE(QtDialogs)

    DialogButton showMessage(QWidget *parent, const MessageRequest &request) override;
    QStringList pickFolders(QWidget *parent, const FolderPickRequest &request) override;
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override;
};

} // namespace quillmere
