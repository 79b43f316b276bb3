// The `quillmere` program: one main window in which a merge job is put together.
#include "common/identity.h"
#include "main/window/mainwindow.h"
#include "main/window/mainwindowfeatures.h"
#include "main/shell/desktopshell.h"
#include "main/shell/dialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quillmere::ApplicationTitle));

    quillmere::QtDialogs dialogs;
    quillmere::DesktopShell shell;
    quillmere::MainWindow window(quillmere::withFolderListFeatures({}), dialogs, shell);
    window.show();
    return QApplication::exec();
}
