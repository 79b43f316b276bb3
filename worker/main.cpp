#include "common/datafolder.h"
#include "common/identity.h"
#include "platform/folder.h"
#include "worker/workerwindow.h"

#include "common/versioninfo.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // A run holds each source folder open while it copies; deep trees need more than the default.
    quillmere::platform::raiseOpenFileLimit();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quillmere::ApplicationTitle));
    // Lets the desktop (and the taskbar progress) tie the window to the launcher of quillmere.
    QApplication::setDesktopFileName(QStringLiteral(QUILLMERE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/" QUILLMERE_APP_ID ".svg")));

    quillmere::worker::WorkerWindow workerWindow(quillmere::programFolder(), QApplication::arguments().mid(1));
    if (!workerWindow.prepare())
        return 0;
    workerWindow.show();
    return QApplication::exec();
}
