#include "common/datafolder.h"
#include "common/identity.h"
#include "worker/window/workerwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quillmere::ApplicationTitle));
    // Lets the desktop (and the taskbar progress) tie the window to quillmere.desktop.
    QApplication::setDesktopFileName(QStringLiteral("quillmere"));

    quillmere::worker::WorkerWindow form(quillmere::programFolder(), QApplication::arguments().mid(1));
    if (!form.prepare())
        return 0;
    form.show();
    return QApplication::exec();
}
