// The `quillmere` program: one main window in which a merge job is put together.
#include "common/identity.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"
#include "main/window/mainwindow.h"
#include "main/window/mainwindowfeatures.h"

#include "common/versioninfo.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quillmere::ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral(QUILLMERE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/" QUILLMERE_APP_ID ".svg")));

    quillmere::QtDialogs dialogs;
    quillmere::DesktopShell shell;
    quillmere::MainWindow window(quillmere::withUpdateCheck(quillmere::withFolderListFeatures({})), dialogs, shell);
    window.show();
    return QApplication::exec();
}
