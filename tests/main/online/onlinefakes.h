#pragma once

// Stand-ins for the person and the desktop: messages are recorded and answered with their first
// button, web pages and beeps are recorded, nothing leaves the machine.

#include "main/shell/desktopshell.h"
#include "main/shell/dialogs.h"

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
    std::function<void(const MessageRequest &)> onMessage; // runs while the "dialog" is open

    DialogButton showMessage(QWidget *, const MessageRequest &request) override
    {
        messages << request;
        if (onMessage)
            onMessage(request);
        return request.buttons.value(0, DialogButton::None);
    }
    QStringList pickFolders(QWidget *, const FolderPickRequest &) override { return {}; }
    QString openFileName(QWidget *, const FileDialogRequest &) override { return {}; }
    QString saveFileName(QWidget *, const FileDialogRequest &) override { return {}; }
};

class FakeShell final : public Shell
{
public:
    FakeShell() = default;
    Q_DISABLE_COPY_MOVE(FakeShell)

    QList<QUrl> webPages;
    int beeps = 0;

    bool openWebPage(const QUrl &address) override
    {
        webPages << address;
        return true;
    }
    void showInFileManager(const QString &) override {}
    bool openFileWithDefaultViewer(const QString &) override { return false; }
    bool startProgram(const QString &, const QStringList &, QString *, const QString &) override { return false; }
    bool runRestartScript(const QString &, const QString &) override { return false; }
    void closeOpenWorkers() override {}
    void beep() override { ++beeps; }
    void endApplication() override {}
};

} // namespace quillmere
