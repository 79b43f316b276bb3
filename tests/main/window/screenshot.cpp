// Renders the main window with a sample job into a PNG for the user guide. Run it under a
// real X server (xvfb-run) so fonts and style are the desktop's:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/tests/quillmere_screenshot docs/screenshot-main.png
#include "fakes.h"
#include "main/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace quillmere;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        qWarning("usage: quillmere_screenshot <output.png> [small]");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const bool small = argc > 2 && qstrcmp(argv[2], "small") == 0;

    QTemporaryDir folder;
    QFile worker(folder.path() + QStringLiteral("/merge"));
    worker.open(QIODevice::WriteOnly);
    worker.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    worker.close();

    FakeDialogs dialogs;
    FakeShell shell;
    MainWindowContext context;
    context.programFolder = folder.path();
    MainWindow form(context, dialogs, shell);
    form.widgets().targetFolderEdit->setText(QStringLiteral("/home/anna/Pictures/All photos"));
    form.folderList().addEntries({QStringLiteral("/home/anna/Pictures/2023 Holiday"),
                               QStringLiteral("/home/anna/Pictures/2024 Garden"),
                               QStringLiteral("/media/anna/CAMERA/DCIM/100CANON"),
                               QStringLiteral("/media/anna/PHONE/DCIM/Camera")});
    if (small)
        form.setListButtonsSmall(true);
    form.move(0, 0);
    form.show();
    QTimer::singleShot(800, &application, [&] {
        const bool saved = form.grab().save(output);
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
