// The `quillmere` program: one main window in which a merge job is put together.
#include "common/identity.h"
#include "main/window/appform.h"
#include "main/window/appformfeatures.h"
#include "main/shell/desktopshell.h"
#include "main/shell/dialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quillmere::ApplicationTitle));

    quillmere::QtDialogs dialogs;
    quillmere::DesktopShell shell;
    quillmere::TAppForm window(quillmere::withUpdateCheck(quillmere::withFolderListFeatures({})), dialogs, shell);
    window.show();
    return QApplication::exec();
}
