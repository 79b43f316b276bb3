#pragma once

// Stand-ins for the person in front of the window and for the desktop: they answer dialogs
// from a queue and record what the window asked of the shell.

#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QList>
#include <QUrl>

#include <functional>

namespace quillmere {

class FakeDialogs final : public Dialogs
{
public:
    FakeDialogs() = default;
    Q_DISABLE_COPY_MOVE(FakeDialogs)

    QList<MessageRequest> messages;
    QList<DialogButton> messageAnswers;             // taken from the front; default: the first button
    std::function<void(const MessageRequest &)> onMessage; // runs while the "dialog" is open
    QList<FolderPickRequest> folderRequests;
    QList<QStringList> folderAnswers;                // taken from the front; default: cancelled
    std::function<void(const FolderPickRequest &)> onFolderPick; // runs while the picker is open
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QStringList fileAnswers;                         // both file dialogs; taken from the front; default: cancelled
    // Stands in for the person in a window of the program's own: gets the window, returns its
    // result. Unset: the window really runs.
    std::function<int(QDialog &)> onModal;
    int modalCount = 0;

    DialogButton showMessage(QWidget *, const MessageRequest &request) override
    {
        messages << request;
        if (onMessage)
            onMessage(request);
        if (!messageAnswers.isEmpty())
            return messageAnswers.takeFirst();
        return request.buttons.value(0, DialogButton::None);
    }
    QStringList pickFolders(QWidget *, const FolderPickRequest &request) override
    {
        folderRequests << request;
        if (onFolderPick)
            onFolderPick(request);
        return folderAnswers.isEmpty() ? QStringList() : folderAnswers.takeFirst();
    }
    QString openFileName(QWidget *, const FileDialogRequest &request) override
    {
        openRequests << request;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString saveFileName(QWidget *, const FileDialogRequest &request) override
    {
        saveRequests << request;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    int runModal(QDialog &dialog) override
    {
        ++modalCount;
        return onModal ? onModal(dialog) : Dialogs::runModal(dialog);
    }
};

class FakeShell final : public Shell
{
public:
    FakeShell() = default;
    Q_DISABLE_COPY_MOVE(FakeShell)

    struct Start {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    QList<QUrl> webPages;
    QStringList shownItems; // shown selected in the file manager
    QStringList viewedFiles; // opened in the desktop's default viewer
    QList<Start> starts;
    std::function<void()> onStart; // runs at the moment the program would start
    bool startSucceeds = true;
    QStringList restartScripts;
    int closeRequests = 0;
    int beeps = 0;
    int endRequests = 0;

    bool openWebPage(const QUrl &address) override
    {
        webPages << address;
        return true;
    }
    void showInFileManager(const QString &path) override { shownItems << path; }
    bool openFileWithDefaultViewer(const QString &path) override
    {
        viewedFiles << path;
        return true;
    }
    bool startProgram(const QString &program, const QStringList &arguments, QString *errorText,
                      const QString &workingFolder) override
    {
        starts << Start{program, arguments, workingFolder};
        if (onStart)
            onStart();
        if (!startSucceeds && errorText)
            *errorText = QStringLiteral("No such file or directory");
        return startSucceeds;
    }
    bool runRestartScript(const QString &scriptPath, const QString &) override
    {
        restartScripts << scriptPath;
        return true;
    }
    void closeOpenWorkers() override { ++closeRequests; }
    void beep() override { ++beeps; }
    void endApplication() override { ++endRequests; }
};

} // namespace quillmere
