#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace quillmere {

// What the main window asks of the desktop and the process: web pages, the file manager,
// starting the worker, restarting itself, reaching open workers, the beep, ending.
// Tests replace it so that nothing leaves the machine or ends the test process.
class Shell
{
public:
    Shell() = default;
    virtual ~Shell() = default;
    Q_DISABLE_COPY_MOVE(Shell)

    // http and https only; false when refused or not opened.
    virtual bool openWebPage(const QUrl &address) = 0;
    // Shows the file or folder selected in the file manager's window of its parent folder.
    virtual void showInFileManager(const QString &path) = 0;
    // Opens a local file with the desktop's default application for its type (a text file in the
    // text viewer). False when nothing opened it.
    virtual bool openFileWithDefaultViewer(const QString &path) = 0;
    // Starts a program detached with the arguments as separate words, in workingFolder when given.
    virtual bool startProgram(const QString &program, const QStringList &arguments, QString *errorText,
                              const QString &workingFolder = QString()) = 0;
    // Runs the restart script detached; the caller ends the application afterwards.
    virtual bool runRestartScript(const QString &scriptPath, const QString &workingFolder) = 0;
    // Sends the close request to every open worker window and waits for each to handle it.
    virtual void closeOpenWorkers() = 0;
    virtual void beep() = 0;
    // Ends the event loop (the main window then closes without its close-time steps).
    virtual void endApplication() = 0;
};

// The real desktop, through the platform layer.
class DesktopShell final : public Shell
{
public:
    DesktopShell() = default;
    Q_DISABLE_COPY_MOVE(DesktopShell)

    bool openWebPage(const QUrl &address) override;
    void showInFileManager(const QString &path) override;
    bool openFileWithDefaultViewer(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments, QString *errorText,
                      const QString &workingFolder) override;
    bool runRestartScript(const QString &scriptPath, const QString &workingFolder) override;
    void closeOpenWorkers() override;
    void beep() override;
    void endApplication() override;
};

} // namespace quillmere
